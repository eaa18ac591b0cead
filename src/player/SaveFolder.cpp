/*
 * Gates each save on the state of the data folder: a missing folder is remade first, then the
 * installed hook gives the final word, and a notice goes out only once the claim has succeeded.
 * The hook is shared state, guarded by the mutex.
 */
#include "player/SaveFolder.h"

#include <mutex>

#include "core/Catalogue.h"
#include "data/StringUtil.h"
#include "engine/FileUtils.h"
#include "player/SaveNotice.h"

namespace {

std::mutex g_mutex;
SaveFolderClaimer g_claimer;

}  // namespace

void SetSaveFolderClaimer(SaveFolderClaimer claimer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_claimer = std::move(claimer);
}

bool ClaimSaveFolder(std::string& why) {
  ge::FileUtils& files = ge::FileUtils::getInstance();
  const std::string folder = files.getWritablePath();
  // Noted before the check below, which makes the folder again and so hides that it was missing.
  const bool gone = !files.isDirectoryExist(folder);
  if (gone && !files.checkWritablePath(&why)) return false;
  SaveFolderClaimer claimer;
  {
    // Copied under the lock but called after it is released, so a hook that calls
    // SetSaveFolderClaimer cannot deadlock.
    std::lock_guard<std::mutex> lock(g_mutex);
    claimer = g_claimer;
  }
  // Asked before anything is written, a folder just made again included: a game that
  // started on the folder meanwhile keeps it, and this one writes nothing there.
  const eSaveFolderClaim claim = claimer ? claimer(folder, why) : eSaveFolderClaim::Ours;
  if (claim == eSaveFolderClaim::Taken) return false;
  // Tested first, so a remade folder that the hook reports as Reclaimed posts one notice, not two.
  if (gone) {
    PostSaveNotice(
        CStringUtil::Format(Tr("The data folder %s was removed while the game was running; it has been "
                               "made again and your progress is saved there.")
                                .c_str(),
                            folder.c_str()));
  } else if (claim == eSaveFolderClaim::Reclaimed) {
    PostSaveNotice(
        CStringUtil::Format(Tr("The data folder %s was replaced while the game was running; the game "
                               "has taken it back and saves your progress there.")
                                .c_str(),
                            folder.c_str()));
  }
  return true;
}
