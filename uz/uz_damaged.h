#pragma once

#include <stdexcept>

// A .uz file that is not one: what is wrong with it, in words for the user ("block 2 does not
// end on its last row").
class UzDamaged : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
