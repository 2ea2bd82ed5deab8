#pragma once
// A part a class owns through a pointer, whose constness follows its owner's: through a
// const owner (the engine's view that the ways in read) the part can be read and not
// changed, so that the compiler refuses a timer set or a recording started past the door.
#include <experimental/propagate_const>

namespace blinkora {

template <class T>
using Owned = std::experimental::propagate_const<T*>;

}  // namespace blinkora
