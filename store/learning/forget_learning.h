// "清除学习记录": forgets what learning gathered, the choices and the words made by use; the
// words the user made by hand stay.
#pragma once

namespace numberinput {

class LearnedStore;
class UserWords;

// False when something could not be forgotten (logged).
bool forgetLearning(LearnedStore& learned, UserWords& words);

}  // namespace numberinput
