// The reference tables are read through the program's one table engine (foundation::DbAccess): one
// open table and one record position, shared by every caller. The engine is not safe for threads as
// a whole and stays shared; a calculation that reads a table holds this lock from opening the table
// to closing it, so that calculations on two documents in two threads never move each other's
// record position.
#pragma once

#include <mutex>

namespace qir8::kernel {

[[nodiscard]] std::unique_lock<std::mutex> LockTableReads();

}  // namespace qir8::kernel
