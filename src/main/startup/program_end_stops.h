#pragma once
#include <functional>
#include <string>

namespace ovira {

// What must let go when the program ends, registered by the objects of the
// layers above that hold it (a mail sender with a mail under way) for as
// long as they live. The shutdown runs each, in the order registered, before
// anything is saved; a stop may end other registered objects, whose stops
// are then skipped. The program's thread only.
using ProgramEndStop = std::function<void(const std::string& why)>;
// A handle for Remove_Program_End_Stop; never 0.
int Add_Program_End_Stop(ProgramEndStop stop);
void Remove_Program_End_Stop(int handle);
void Run_Program_End_Stops(const std::string& why);

}  // namespace ovira
