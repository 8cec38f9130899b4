// Settings another process wrote (the settings program, `numberinput --set`, a hand edit) reach
// a context when it is next activated: the defaults file is read again and, when any value the
// context's controller was made with differs, the context gets a new controller.
#pragma once

namespace numberinput {
class NumberInputController;
class UserDefaults;
}  // namespace numberinput

namespace numberinput::desktop {

// True when a setting of the controller's settings store differs from the defaults now held.
// An absent text is no difference: the store would write back the value it holds.
bool settingsDiffer(const NumberInputController* controller, const UserDefaults& defaults);

}  // namespace numberinput::desktop
