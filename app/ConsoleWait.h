// Console commands that wait on the world outside the frame loop: `waitfor`.
#pragma once

namespace gw {

class AppHost;
class Console;

// Adds `waitfor OBJ Type.field VALUE [SECONDS]`: frames of no game time
// advance, with a short real pause between them, until the field reads VALUE
// (a picture download that shows the promotion icon, a feed that sets the ads
// switch).
void addWaitCommands(Console& console, AppHost& host);

} // namespace gw
