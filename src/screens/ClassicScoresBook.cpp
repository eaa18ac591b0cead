#include "screens/ClassicScoresBook.h"

#include <memory>
#include <mutex>

#include "core/Catalogue.h"
#include "data/StringUtil.h"
#include "engine/FileUtils.h"
#include "player/SaveFolder.h"
#include "player/SaveNotice.h"
#include "screens/UI_Com_Util.h"

namespace classic_book {
namespace {

std::mutex g_nameMutex;
std::string g_name;

std::unique_ptr<classic::Scores> g_scores;

int64_t Now() {
  return static_cast<int64_t>(ScreenNowSeconds());
}

std::string Said(const char* key, const std::string& text) {
  return CStringUtil::Format(Tr(key).c_str(), text.c_str());
}

// The words of a load's notice; "" for none.
std::string NoticeText(const classic::LoadReport& report) {
  switch (report.notice) {
    case classic::ScoresNotice::None:
      return "";
    case classic::ScoresNotice::RestoredFromBackup:
      return Tr("The high-score file was missing; your high scores were restored from its backup.");
    case classic::ScoresNotice::DamagedRestoredFromBackup:
    case classic::ScoresNotice::DamagedStartedEmpty: {
      std::string text =
          report.keptPath.empty()
              ? Tr("The high-score file was damaged and could not be kept aside.")
              : Said(TrNoop("The damaged high-score file is now kept at %s."), report.keptPath);
      text += " ";
      text += report.notice == classic::ScoresNotice::DamagedRestoredFromBackup
                  ? Tr("Your high scores were restored from its backup.")
                  : Tr("The high-score tables start empty.");
      return text;
    }
  }
  return "";
}

void TellSaveFailed(const std::string& why) {
  const std::string folder = ge::FileUtils::getInstance().getWritablePath();
  PostSaveNotice(CStringUtil::Format(Tr("Your high scores could not be saved in %s: %s.").c_str(),
                                     folder.c_str(), why.c_str()));
}

// Saves the scores in the data folder, once the folder is the game's; a failure is told.
bool Save() {
  std::string why;
  if (ClaimSaveFolder(why) &&
      classic::SaveScores(Storage(), ge::FileUtils::getInstance().getWritablePath(), *g_scores, &why))
    return true;
  TellSaveFailed(why);
  return false;
}

}  // namespace

classic::ScoresStorage Storage() {
  classic::ScoresStorage storage;
  storage.exists = [](const std::string& path) {
    // A place that cannot be looked at may hold something: it is never taken as free.
    return ge::FileUtils::pathKind(path) != ge::FileUtils::PathKind::Missing;
  };
  storage.read = [](const std::string& path, std::string& out, std::string& whyNot) {
    return ge::FileUtils::readFileAtPath(path, out, &whyNot);
  };
  storage.write = [](const std::string& data, const std::string& path, std::string& whyNot) {
    return ge::FileUtils::getInstance().writeStringToFile(data, path, &whyNot);
  };
  return storage;
}

classic::Scores& Scores() {
  if (!g_scores) {
    g_scores = std::make_unique<classic::Scores>(&Now);
    const std::string folder = ge::FileUtils::getInstance().getWritablePath();
    const classic::LoadReport report = classic::LoadScores(Storage(), folder, *g_scores);
    const std::string notice = NoticeText(report);
    if (!notice.empty()) PostSaveNotice(notice);
    // A damaged file kept aside is replaced at once by what the game goes on with, so that
    // the next start finds a whole file and says nothing again (a save would keep the
    // damaged file aside a second time). One that could not be kept aside stays.
    const bool damaged = report.notice == classic::ScoresNotice::DamagedRestoredFromBackup ||
                         report.notice == classic::ScoresNotice::DamagedStartedEmpty;
    std::string why;
    if (damaged && !report.keptPath.empty() && ClaimSaveFolder(why))
      Storage().write(classic::Write(*g_scores), folder + classic::kScoresFileName, why);
  }
  return *g_scores;
}

int Record(const classic::Game& game, bool hintUsed) {
  classic::Entry entry;
  entry.score = game.Score();
  entry.starsLeft = game.StarsLeft();
  entry.number = game.GetNumber();
  entry.hintUsed = hintUsed;
  entry.name = DefaultName();
  const int rank = Scores().Add(entry);
  Save();
  return rank;
}

bool Rename(const classic::Kind& kind, int rank, const std::string& name) {
  if (!Scores().Rename(kind, rank, name)) return false;
  return Save();
}

std::string DefaultName() {
  std::string name;
  {
    std::lock_guard<std::mutex> lock(g_nameMutex);
    name = classic::CleanName(g_name);
  }
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return kFallbackName;
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

void SetDefaultName(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_nameMutex);
  g_name = name;
}

void Reset() {
  g_scores.reset();
}

}  // namespace classic_book
