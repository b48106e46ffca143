#pragma once

namespace db {
class Connection;
}

namespace ui {

// The wait cursor shows over the program whenever it waits on the server through this
// connection (the waits are bounded by the connection's timeouts).
void showBusyCursorDuringServerCalls(db::Connection &connection);

} // namespace ui
