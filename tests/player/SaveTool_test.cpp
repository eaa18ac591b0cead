// The save tool, run as a program: make then dump gives back what was made, the game reads
// a made file with every field as written, check tells each kind of file apart, and bad
// input is refused with a clear message and a non-zero status.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"

// The tests start the tool as a child process through RunTool and judge it by its exit status, its
// two output streams and the files it leaves in a temporary folder. FullDocument supplies a JSON
// description that the fixture's Make turns into a save, which is then dumped again or loaded by a
// real CPlayer. Smaller documents and hand-altered copies of a save cover damaged files and
// refused input. The variable declared here hands the tests' own environment on to the tool.
extern char** environ;

namespace {

using nlohmann::json;
using player_test::Folder;

const char kTool[] = GLIMMER_BINARY_DIR "/tools/glimmer-save";

// The status stays -1 unless the tool ended by itself. A failed pipe or spawn and a tool killed by
// a signal all read as -1, which no test expects, so they show up as failures.
struct sRun {
  int status = -1;
  std::string out, err;
};

// Runs the tool with the arguments, feeding `input` to its standard input.
sRun RunTool(std::vector<std::string> args, const std::string& input = "") {
  int in[2], out[2], err[2];
  sRun run;
  if (pipe(in) || pipe(out) || pipe(err)) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file actions run in the child in the order they are added, so the pipe ends must be copied
  // onto descriptors 0, 1 and 2 before the originals are closed.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child must drop its copy of in[1] in particular: while it held the write end of its own
  // input, reading that input would never reach the end.
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  // The program name goes in before any pointer is taken, because inserting can move the strings.
  // From here on args must stay unchanged, since argv points into it.
  args.insert(args.begin(), kTool);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, kTool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends. If it kept out[1] or err[1] open, the reads below would
  // never see the end of the output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (rc == 0 && !input.empty()) {
    ssize_t ignored = write(in[1], input.data(), input.size());
    (void)ignored;
  }
  // Closing the write end is what tells the tool its input is complete; with an empty `input` it
  // sees the end at once.
  close(in[1]);
  // A tool that hangs (on a FIFO, say) is killed after ten silent seconds, so its test
  // fails instead of hanging the suite.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  // Both streams are polled together, so a tool that fills one pipe is not left blocked while the
  // other is being read. The ten seconds start afresh with each poll, so a slow tool that keeps
  // writing is not cut off.
  while (rc == 0 && open > 0 && poll(fds, 2, 10000) > 0) {
    for (int i = 0; i < 2; ++i) {
      // A finished stream has its descriptor set to -1, which poll skips. POLLHUP counts as
      // readable because a closed pipe with nothing left in it may report that alone, and the read
      // of zero bytes is what retires the stream.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        fds[i].fd = -1;
        --open;
      } else {
        sinks[i]->append(buf, static_cast<size_t>(n));
      }
    }
  }
  // A stream still open here means that poll timed out or failed. The kill lets the waitpid below
  // return, and because the child did not exit by itself the status stays -1.
  if (rc == 0 && open > 0) kill(pid, SIGKILL);
  close(out[0]);
  close(err[0]);
  int status = 0;
  if (rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// A record using every field: all sixteen properties, a full board, ten history levels and
// 200 goods over the four containers, an odd version and negative grades.
json FullDocument() {
  json doc;
  doc["version"] = 7;
  json props = json::object();
  // Distinct values show up a swap between properties: property 3 gets 31, for example. Property
  // 14 gets the largest 32-bit signed value to test the upper end.
  for (int id = 0; id < kPlayerPropCount; ++id)
    props[GetPlayerPropName(id)] = id == 14 ? 2147483647 : 10 * id + 1;
  doc["props"] = props;
  // The total is left out; the dump works it out as 98765 + 15 = 98780.
  doc["current"] = {{"level", 42}, {"grade", 15}, {"carried_grade", 98765}};
  json stars = json::array();
  // The stars fill a ten by ten board row by row with values from 1 to 5. Star 37 is at x 7, y 3
  // with value 1 + 259 % 5 = 5.
  for (int i = 0; i < 100; ++i) stars.push_back({i % 10, i / 10, 1 + (i * 7) % 5});
  doc["snapshot"] = stars;
  json history = json::array();
  for (int level = 33; level <= 42; ++level) history.push_back({level, level * 1000});
  doc["history"] = history;
  json goods = json::object();
  // Four containers of 50 goods reach exactly the 200 that a record may hold. The ids run from
  // -100 to 537 in steps of 13, passing from -9 to 4, so they never hit 0, which the tool refuses.
  // In container 0 the first id is 1000 instead, with a count of 1, which stands for the coins.
  for (int type = 0; type < 4; ++type) {
    json list = json::array();
    for (int i = 0; i < 50; ++i)
      list.push_back({{"id", type == 0 && i == 0 ? 1000 : -100 + i * 13}, {"count", 1 + i + type}});
    goods[std::to_string(type)] = list;
  }
  doc["goods"] = goods;
  return doc;
}

// SetUp stops a test early with a clear message when the tool has not been built, instead of
// letting each run fail with -1.
class SaveToolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(access(kTool, X_OK), 0) << kTool << " is built with the tools"; }
  // Writes the document beside the save as name.json, runs make on it and returns the save's path.
  // A failed run is reported without ending the test, and `extra` carries further options such as
  // --plain.
  std::string Make(const json& doc, const std::string& name, std::vector<std::string> extra = {}) {
    folder.Write(name + ".json", doc.dump());
    std::vector<std::string> args = {"make", folder.File(name + ".json"), folder.File(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    sRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return folder.File(name);
  }
  Folder folder;
};

TEST_F(SaveToolTest, MakeThenDumpGivesBackEveryField) {
  json doc = FullDocument();
  std::string file = Make(doc, "PlayerData.db");
  // The size is the 34284 bytes of a record plus the five bytes of the cipher marker.
  EXPECT_EQ(folder.Read("PlayerData.db").size(), 34289u);
  EXPECT_EQ(folder.Read("PlayerData.db").substr(0, 5), "%$@3^");

  sRun dump = RunTool({"dump", file});
  ASSERT_EQ(dump.status, 0) << dump.err;
  json back = json::parse(dump.out);
  EXPECT_EQ(back["file"]["form"], "enciphered");
  EXPECT_EQ(back["file"]["fit"], "exact");
  EXPECT_EQ(back["version"], 7);
  ASSERT_EQ(back["props"].size(), 16u);
  // The document gave the properties as an object keyed by name, while the dump lists them as an
  // array indexed by id. The tool takes both forms as input, which is why the dump can be fed back
  // below.
  for (int id = 0; id < kPlayerPropCount; ++id) {
    EXPECT_EQ(back["props"][id]["name"], GetPlayerPropName(id));
    EXPECT_EQ(back["props"][id]["value"], doc["props"][GetPlayerPropName(id)]);
  }
  EXPECT_EQ(back["current"]["level"], 42);
  EXPECT_EQ(back["current"]["grade"], 15);
  EXPECT_EQ(back["current"]["carried_grade"], 98765);
  EXPECT_EQ(back["current"]["total"], 98780);
  EXPECT_EQ(back["snapshot"], doc["snapshot"]);
  EXPECT_EQ(back["history"], doc["history"]);
  for (int type = 0; type < 4; ++type) {
    // Goods are compared as maps from id to count, so the order in which the dump lists them does
    // not matter. Stars and history are compared as lists, where order does count.
    std::map<int, int> made, dumped;
    for (const json& g : doc["goods"][std::to_string(type)]) made[g["id"]] = g["count"];
    for (const json& g : back["goods"][std::to_string(type)]) dumped[g["id"]] = g["count"];
    EXPECT_EQ(dumped, made) << "container " << type;
  }

  // The dump is itself valid input: making from it writes the same bytes.
  folder.Write("again.json", dump.out);
  ASSERT_EQ(RunTool({"make", folder.File("again.json"), folder.File("again.db")}).status, 0);
  EXPECT_EQ(folder.Read("again.db"), folder.Read("PlayerData.db"));
}

TEST_F(SaveToolTest, TheGameReadsAMadeFileAsWritten) {
  json doc = FullDocument();
  // The save must carry the name the game looks for and must be there before Load. The fixture's
  // folder is already the writable directory, so the player finds it without further setup.
  Make(doc, "PlayerData.db");
  player_test::FakeHub hub;
  auto* player = new CPlayer();
  player->Create(nullptr, 0);
  ASSERT_NE(player->Load("PLAYERDB"), 0);
  for (int id = 0; id < kPlayerPropCount; ++id) {
    EXPECT_EQ(player->GetNumProp(id), doc["props"][GetPlayerPropName(id)].get<int>()) << id;
  }
  auto* fight = static_cast<CFightPart*>(player->GetPart(PART_FIGHT));
  EXPECT_EQ(fight->GetCurLevel(), 42);
  EXPECT_EQ(fight->GetLevelGrade(), 15);
  EXPECT_EQ(fight->GetCarriedGrade(), 98765);
  std::vector<sElementInfo*> stars;
  ASSERT_EQ(fight->GetElementInfo(stars), 100);
  for (int i = 0; i < 100; ++i) {
    // The game must keep the stars in the order they were written, since each is compared with the
    // entry at the same index.
    EXPECT_EQ(json({stars[i]->x, stars[i]->y, stars[i]->value}), doc["snapshot"][i]) << i;
  }
  std::map<int32_t, sFightData*> history;
  EXPECT_EQ(fight->GetHistoryGrade(history), 10);
  // Level 37 was written with 37 * 1000 as its grade, which the game holds as the carried grade of
  // that level.
  EXPECT_EQ(history[37]->carriedGrade, 37000);
  auto* pack = static_cast<IPackPart*>(player->GetPart(PART_PACK));
  for (int type = 0; type < 4; ++type) {
    IContainer* box = pack->GetContainer(static_cast<eContainerType>(type));
    std::set<int32_t> ids;
    EXPECT_EQ(box->GetAllGoods(ids), 50);
    for (const json& g : doc["goods"][std::to_string(type)]) EXPECT_EQ(box->GetGoodsNum(g["id"]), g["count"]);
  }
  EXPECT_EQ(pack->GetContainer(CONTAINER_PACK)->GetGoodsNum(1000), 1);
  // The plain state the headless dump shows says the same.
  sPlayerState state;
  ASSERT_TRUE(ReadPlayerState(player, state));
  EXPECT_EQ(state.level, 42);
  EXPECT_EQ(state.total, 98780);
  EXPECT_EQ(state.coins, 1);
  EXPECT_EQ(state.history.size(), 10u);
  // The history comes out in ascending order of level, so the lowest one, 33, is in front.
  EXPECT_EQ(state.history.front(), std::make_pair(33, 33000));
  ASSERT_EQ(state.snapshot.size(), 100u);
  EXPECT_EQ(json(state.snapshot[99]), doc["snapshot"][99]);
  for (int type = 0; type < 4; ++type) EXPECT_EQ(state.goods[type].size(), 50u);
  player->Release();
}

TEST_F(SaveToolTest, CheckTellsHowTheGameReadsAFile) {
  // Only the level and the coins are given; make fills in the rest. These two values are what
  // check must still find in the altered copies.
  json doc = {{"current", {{"level", 3}}}, {"goods", {{"0", {{{"id", 1000}, {"count", 250}}}}}}};
  Make(doc, "enciphered.db");
  Make(doc, "plain.db", {"--plain"});
  EXPECT_EQ(folder.Read("plain.db").size(), 34284u);
  const std::string record = folder.Read("plain.db");
  // Cutting the record to 2000 bytes leaves it 34284 - 2000 = 32284 short. The current level, at
  // offset 1288, survives the cut, while the goods do not.
  folder.Write("short.db", record.substr(0, 2000));
  folder.Write("long.db", record + "extra");
  folder.Write("marker.db", "%$@3^");
  folder.Write("empty.db", "");
  // Changing one byte of the marker leaves the enciphered record after it intact, so the tool is
  // expected to recognise the damage and still read level 3 and the coins.
  std::string nearMarker = folder.Read("enciphered.db");
  nearMarker[0] = '&';
  folder.Write("near.db", nearMarker);
  std::string levelZero = record;
  // The level is small enough to fit in one byte, so clearing that byte is enough to make it 0.
  levelZero[1288] = 0;  // the current level, 3, becomes 0
  folder.Write("zero.db", levelZero);

  struct Case {
    const char* file;
    int status;
    std::vector<const char*> says;
  };
  // Status 0 means that the file holds exactly one record, enciphered or plain, and 1 that
  // something is wrong with its length or marker. A level of 0 is a matter of content, so zero.db
  // still passes, with a remark on how the game reads it.
  const Case kCases[] = {
      {"enciphered.db", 0, {"enciphered", "a complete record", "level 3", "250 coins", "as it is"}},
      {"plain.db", 0, {"plain", "a complete record"}},
      {"short.db", 1, {"plain", "32284 short", "rest as zero"}},
      {"long.db", 1, {"5 more than a record", "foreign", "PlayerData.db.foreign-", "backup"}},
      {"marker.db", 1, {"not a save", "PlayerData.db.damaged-"}},
      {"empty.db", 1, {"Record bytes: 0", "PlayerData.db.damaged-"}},
      {"near.db", 1, {"damaged cipher marker", "level 3", "250 coins", "keeps a copy"}},
      {"zero.db", 0, {"a complete record", "level 0", "as level 1", "250 coins"}},
  };
  for (const Case& c : kCases) {
    sRun run = RunTool({"check", folder.File(c.file)});
    EXPECT_EQ(run.status, c.status) << c.file << "\n" << run.out;
    for (const char* text : c.says)
      EXPECT_NE(run.out.find(text), std::string::npos) << c.file << ": " << run.out;
  }
  // dump reads plain files too, and says how the file was read.
  sRun dump = RunTool({"dump", folder.File("short.db")});
  ASSERT_EQ(dump.status, 0);
  json back = json::parse(dump.out);
  EXPECT_EQ(back["file"]["form"], "plain");
  EXPECT_EQ(back["file"]["fit"], "shorter");
  EXPECT_EQ(back["current"]["level"], 3);
  EXPECT_EQ(back["goods"]["0"].size(), 0u) << "the goods lay beyond the cut";
  // A file with nothing after the marker has no record to show, so dump fails on it, whereas the
  // cut file above still dumps with status 0.
  EXPECT_EQ(RunTool({"dump", folder.File("marker.db")}).status, 1);
}

// Anything but a regular file at the name is refused at once, in the game's own words: no
// read waits on a FIFO, a directory or a device is no empty save, and a link to nothing is a
// missing file. A link to a regular file is read and written through, as the game does.
TEST_F(SaveToolTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkdir(folder.File("dir").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0644), 0);
  // The target does not exist yet; it comes into being further down, when make writes through this
  // link.
  ASSERT_EQ(symlink(folder.File("nowhere").c_str(), folder.File("dangling").c_str()), 0);
  struct Case {
    std::string path;
    const char* why;
    const char* game;  // what check says the game does
  };
  const Case kCases[] = {
      {folder.File("fifo"), "it is not a regular file", "keeps no copy"},
      {folder.File("dir"), "it is a directory", "keeps no copy"},
      {"/dev/null", "it is not a regular file", "keeps no copy"},
      {folder.File("dangling"), "No such file or directory", "starts a new player and saves it there"},
  };
  // Both commands must give the same reason on the error stream. What the game would do with such
  // a path is said by check alone, on standard output.
  for (const Case& c : kCases) {
    for (const char* command : {"dump", "check"}) {
      SCOPED_TRACE(std::string(command) + " " + c.path);
      sRun run = RunTool({command, c.path});
      EXPECT_EQ(run.status, 1) << "-1: killed, it hung";
      EXPECT_NE(run.err.find("cannot read " + c.path + ": " + c.why), std::string::npos) << run.err;
      EXPECT_EQ(run.out.find("bytes"), std::string::npos) << "no record is described: " << run.out;
      if (std::string(command) == "check") {
        EXPECT_NE(run.out.find(c.game), std::string::npos) << run.out;
      }
    }
  }

  // make writes onto none of them, with or without --force, and leaves them as they are.
  folder.Write("in.json", "{}");
  // The loop stops before the fourth case, the dangling link, because make is meant to succeed
  // there by creating the target.
  for (int i = 0; i < 3; ++i) {
    for (bool force : {false, true}) {
      const Case& c = kCases[i];
      std::vector<std::string> args = {"make", folder.File("in.json"), c.path};
      if (force) args.push_back("--force");
      SCOPED_TRACE(c.path + (force ? " --force" : ""));
      sRun run = RunTool(args);
      EXPECT_EQ(run.status, 1) << "-1: killed, it hung";
      EXPECT_NE(run.err.find("cannot write " + c.path + ": " + c.why), std::string::npos) << run.err;
    }
  }
  // lstat looks at the name itself instead of following a link. The first two checks show that
  // make did not replace the FIFO or the directory with a file, and the last one that a link was
  // not replaced by the save.
  struct stat st;
  ASSERT_EQ(lstat(folder.File("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat(folder.File("dir").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));

  // Through links: a dangling one makes the file it points at, a link to it reads it.
  EXPECT_EQ(RunTool({"make", folder.File("in.json"), folder.File("dangling")}).status, 0);
  EXPECT_EQ(folder.Read("nowhere").size(), 34289u);
  ASSERT_EQ(symlink(folder.File("nowhere").c_str(), folder.File("link").c_str()), 0);
  EXPECT_EQ(RunTool({"check", folder.File("link")}).status, 0);
  sRun dump = RunTool({"dump", folder.File("link")});
  EXPECT_EQ(dump.status, 0) << dump.err;
  // An empty JSON object makes a new player's save, which starts at level 1.
  EXPECT_EQ(json::parse(dump.out)["current"]["level"], 1);
  EXPECT_EQ(RunTool({"make", folder.File("in.json"), folder.File("link"), "--force"}).status, 0);
  ASSERT_EQ(lstat(folder.File("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

TEST_F(SaveToolTest, BadInputIsRefusedClearly) {
  struct Case {
    const char* json;
    const char* says;
  };
  // Each document has one thing wrong, and the text looked for names the place or the rule broken.
  // Some sit just past a limit: a star's x of 256, or a version of 4294967296, one more than 32
  // bits can hold. The total of 16 contradicts its parts, since 10 + 5 is 15.
  const Case kCases[] = {
      {"{\"props\": ", "not JSON"},
      {"{\"prop\": []}", "unknown member \"prop\""},
      {"{\"props\": {\"PROP_BEST_GRADE\": -1}}", "props.PROP_BEST_GRADE"},
      {"{\"props\": {\"PROP_BEST\": 1}}", "no property is named"},
      {"{\"props\": [1, 2.5]}", "props[1]: must be a whole number"},
      {"{\"current\": {\"level\": 1, \"grade\": 10, \"carried_grade\": 5, \"total\": 16}}", "current.total"},
      {"{\"snapshot\": [[1, 2, 0]]}", "snapshot[0] value"},
      {"{\"snapshot\": [[256, 2, 1]]}", "snapshot[0] x"},
      {"{\"history\": [[0, 5]]}", "history[0] level"},
      {"{\"history\": [[4, 5], [4, 6]]}", "a second time"},
      {"{\"goods\": {\"4\": []}}", "unknown container \"4\""},
      {"{\"goods\": {\"0\": [{\"id\": 0, \"count\": 3}]}}", "goods.0[0].id"},
      {"{\"goods\": {\"0\": [{\"id\": 5, \"count\": 0}]}}", "goods.0[0].count"},
      {"{\"goods\": {\"1\": [[5, 1], [5, 2]]}}", "a second time"},
      {"{\"version\": 4294967296}", "version"},
  };
  for (const Case& c : kCases) {
    // A dash in place of the input file makes the tool read the JSON from standard input, so no
    // document has to be written to the folder.
    sRun run = RunTool({"make", "-", folder.File("out.db")}, c.json);
    EXPECT_EQ(run.status, 1) << c.json;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.json << ": " << run.err;
    EXPECT_FALSE(folder.Exists("out.db")) << "nothing is written for bad input";
  }
  // Too many goods in all.
  json goods = json::object();
  // Four lists of 51 make 204 goods. No id repeats within a container and each entry is valid by
  // itself, so the total is the one thing to refuse. The entries use the short [id, count] form,
  // which is accepted beside the object form.
  for (int type = 0; type < 4; ++type) {
    json list = json::array();
    for (int i = 1; i <= 51; ++i) list.push_back({i, 1});
    goods[std::to_string(type)] = list;
  }
  sRun many = RunTool({"make", "-", folder.File("out.db")}, json({{"goods", goods}}).dump());
  EXPECT_EQ(many.status, 1);
  EXPECT_NE(many.err.find("more than 200 goods"), std::string::npos) << many.err;

  // An existing file is replaced only on request.
  folder.Write("keep.db", "precious");
  EXPECT_EQ(RunTool({"make", "-", folder.File("keep.db")}, "{}").status, 1);
  EXPECT_EQ(folder.Read("keep.db"), "precious");
  EXPECT_EQ(RunTool({"make", "-", folder.File("keep.db"), "--force"}, "{}").status, 0);
  // Even an empty document makes a save of full size, which also proves that the old eight bytes
  // are gone.
  EXPECT_EQ(folder.Read("keep.db").size(), 34289u);

  // Command-line mistakes.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {}, {"dump"}, {"frobnicate", "x"}, {"check", "a", "b"}, {"dump", "x", "--plain"}, {"--bogus"}}) {
    // Status 2 is kept for a wrong command line. A well-formed command that fails on its file,
    // like the dump of a missing one below, ends with 1.
    EXPECT_EQ(RunTool(args).status, 2);
  }
  EXPECT_EQ(RunTool({"dump", folder.File("missing.db")}).status, 1);
  sRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("glimmer-save dump FILE"), std::string::npos);
  sRun version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // output begins with the tool's name without fixing the version.
  EXPECT_EQ(version.out.rfind("glimmer-save ", 0), 0u) << version.out;
}

}  // namespace
