// The component reference from the command line (`--reference [FILE]`) and
// the console's `fields TYPE`.
#pragma once

#include <ostream>
#include <string>

namespace gw {

class AppHost;
class Console;

// Writes the reference to `file`, or to `out` when `file` is empty; problems
// (descriptions the code contradicts, a file that cannot be written) go to
// `err`. Returns the exit status: 0, or 1 on a problem.
int writeComponentReference(const std::string& file, std::ostream& out, std::ostream& err);

// `fields TYPE`: one line per field and per operation of a component type (or
// of a record type that fields hold). A name that is no type but what every
// object answers (GameObject, Transform) or a template says so.
void addFieldsCommand(Console& console, AppHost& host);

} // namespace gw
