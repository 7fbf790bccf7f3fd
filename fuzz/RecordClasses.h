#pragma once

namespace fuzz {

// Registers the game's record classes and the format tests' ones (strings, string and primitive arrays,
// record arrays, nested records); the tests' classes that share a name with the game's have their shape.
void RegisterRecordClasses();

}  // namespace fuzz
