#pragma once

// The benchmark programs stand in for fsync and fdatasync, in our code and in
// Qt's alike: each call is counted, so that a pair can show both sides sync
// the same number of times, and syncing can be switched off for both sides
// at once to see what is left without the disk.

namespace hxbench {

// Calls of fsync and fdatasync made so far by the process.
long SyncCount();
// Off: the calls still count and succeed, but nothing waits for the disk.
void SetSyncEnabled(bool Enabled);

} // namespace hxbench
