// What the player must be told about the save file: a damaged file kept aside, progress
// restored from the backup, a save that failed, a game that cannot keep its progress.
// The player posts each notice once; the screens show them one after the other and the
// program may also pass them on (the desktop writes them to standard error).
#pragma once

#include <functional>
#include <string>
#include <vector>

// Queues a notice for the screen and hands it to the sink, if one is installed.
void PostSaveNotice(const std::string& text);
// Takes the oldest notice not shown yet; false when there is none.
bool TakeSaveNotice(std::string& text);
// The notices posted and not yet taken, oldest first (tests, state dumps).
std::vector<std::string> PendingSaveNotices();
// Drops every queued notice (a new game in the same process).
void ClearSaveNotices();

// Called with every notice as it is posted; an empty function removes the sink.
using SaveNoticeSink = std::function<void(const std::string&)>;
void SetSaveNoticeSink(SaveNoticeSink sink);
