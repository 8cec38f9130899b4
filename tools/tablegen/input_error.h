// The one error type for unusable inputs: the generator reports it and stops
// before anything is written.
#pragma once

#include <stdexcept>

namespace numberinput::tablegen {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace numberinput::tablegen
