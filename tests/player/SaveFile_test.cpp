// The save file against a record laid out by hand, byte by byte, at the offsets the file
// format fixes; the round trip of a full player; the caps; how odd files are read; the
// foreign-file copy; and a failed write that must leave the previous file alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "data/FileUtil.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/PlayerProp.h"
#include "player/PlayerSaveFile.h"

namespace {

using player_test::FakeHub;
using player_test::Folder;
using player_test::ManualTime;

// Holds the player's Load and Save against bytes put together here without the game's own record
// types, so a mistake made the same way in reading and writing still shows. A test either writes a
// file into the temporary folder and loads a new player from it, or saves a player and compares
// the file. Most edits start from one reference record and change a few offsets. The clock is
// manual because the name of a kept foreign file comes from the time. The last test checks the
// cipher alone, without a player.
const char kFile[] = "PlayerData.db";
// The goods table starts at offset 32484 and has 200 entries of 9 bytes: 32484 + 1800 = 34284.
// With the five marker bytes in front, a file is 34289 bytes long.
constexpr size_t kRecord = 34284;

// A record built by hand: little-endian numbers at explicit offsets.
struct HandRecord {
  // Every byte not put explicitly stays 0, which the reader takes as the end of the history or the
  // board, or as a goods entry to skip.
  std::string bytes = std::string(kRecord, '\0');
  // Written byte by byte because many offsets, such as 32485, are not multiples of four, and so
  // that the layout does not depend on the host's byte order. 1000 is 0x3E8 and becomes E8 03 00
  // 00.
  void Put32(size_t offset, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void Put8(size_t offset, uint8_t value) { bytes[offset] = static_cast<char>(value); }
  int32_t Get32(size_t offset) const {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(v);
  }
  // The file form: the marker, then each byte XORed with the key at the same position.
  std::string Enciphered() const {
    // The array has an eleventh element, the terminating zero; the remainder by 10 keeps it out of
    // the cipher.
    const char key[] = "94kel!&807";
    std::string out = "%$@3^";
    for (size_t i = 0; i < bytes.size(); ++i) out += static_cast<char>(bytes[i] ^ key[i % 10]);
    return out;
  }
};

std::string Decipher(const std::string& file) {
  const char key[] = "94kel!&807";
  std::string out;
  // The key position counts from the first byte of the record and not of the file, hence i - 5.
  for (size_t i = 5; i < file.size(); ++i) out += static_cast<char>(file[i] ^ key[(i - 5) % 10]);
  return out;
}

// The record the layout tests use: every field of the format with a distinct value.
HandRecord ReferenceRecord() {
  HandRecord r;
  r.Put32(0, 1);                                                       // version
  r.Put32(4, 101);                                                     // property 0
  r.Put32(8, 102);                                                     // property 1
  r.Put32(84, 103);                                                    // property 2
  r.Put32(88, 104);                                                    // property 3
  // Property 15 ends at offset 531, so the byte at 532 is already outside the properties.
  for (int n = 4; n <= 15; ++n) r.Put32(484 + 4 * (n - 4), 1000 + n);  // properties 4 to 15
  r.Put32(1284, 321);                                                  // current grade
  r.Put32(1288, 7);                                                    // current level
  r.Put32(1292, 4200);                                                 // carried grade
  // Each cell is x, y and value, one byte apiece. x and y may be 0, but a value of 0 would end the
  // board, so none is used here.
  const uint8_t cells[3][3] = {{3, 4, 5}, {9, 0, 1}, {0, 9, 2}};
  for (int c = 0; c < 3; ++c) {
    for (int b = 0; b < 3; ++b) r.Put8(1296 + 3 * c + b, cells[c][b]);
  }
  // A slot of 312 bytes is three 32-bit numbers followed by room for 100 cells of 3 bytes. Slot 0
  // is the game in progress and the history follows; a history slot leaves its first number at 0.
  r.Put32(1284 + 312 * 1 + 4, 2);  // history entry 1: level 2 reached with 1000
  r.Put32(1284 + 312 * 1 + 8, 1000);
  r.Put32(1284 + 312 * 2 + 4, 5);  // entry 2: level 5 with 3000
  r.Put32(1284 + 312 * 2 + 8, 3000);
  r.Put32(1284 + 312 * 3 + 4, 7);  // entry 3: level 7 with 4200
  r.Put32(1284 + 312 * 3 + 8, 4200);
  // An entry is packed without padding: the container in one byte, the id at +1 and the count at
  // +5. The entries stand in container order and then by ascending id, as the game writes them, so
  // whole files can be compared.
  r.Put8(32484 + 9 * 0, 0);  // goods entry 0: 250 coins in container 0
  r.Put32(32484 + 9 * 0 + 1, 1000);
  r.Put32(32484 + 9 * 0 + 5, 250);
  r.Put8(32484 + 9 * 1, 0);  // entry 1: 4 of goods 2001 in container 0
  r.Put32(32484 + 9 * 1 + 1, 2001);
  r.Put32(32484 + 9 * 1 + 5, 4);
  r.Put8(32484 + 9 * 2, 3);  // entry 2: 9 of goods 77 in container 3
  r.Put32(32484 + 9 * 2 + 1, 77);
  r.Put32(32484 + 9 * 2 + 5, 9);
  return r;
}

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override { hub.MakeEntitySystem(); }
  // Runs before the members are destroyed, so the players are released while the hub they work
  // with is still there.
  void TearDown() override {
    for (CPlayer* p : players) p->Release();
  }
  // The fixture keeps every player it hands out and releases it at the end; a test must not
  // release one itself.
  CPlayer* NewPlayer() {
    auto* p = new CPlayer();
    p->Create(nullptr, 0);
    players.push_back(p);
    return p;
  }
  // A player loaded from what the folder holds.
  CPlayer* Loaded() {
    CPlayer* p = NewPlayer();
    // Load answers nonzero for foreign and empty files as well, and the player is then a new one,
    // so a test has to look at the contents to tell. ASSERT cannot be used here, because it
    // returns without a value.
    EXPECT_NE(p->Load("PLAYERDB"), 0);
    return p;
  }
  static IFightPart* Fight(CPlayer* p) { return static_cast<IFightPart*>(p->GetPart(PART_FIGHT)); }
  static CFightPart* FightImpl(CPlayer* p) { return static_cast<CFightPart*>(p->GetPart(PART_FIGHT)); }
  static IContainer* Box(CPlayer* p, int type) {
    return static_cast<IPackPart*>(p->GetPart(PART_PACK))->GetContainer(static_cast<eContainerType>(type));
  }
  // Leaves out the ids, because loading replaces them with positions; a board saved under the keys
  // 3, 12 and 40 can thus be compared with the loaded one.
  static std::vector<std::array<int, 3>> Stars(CPlayer* p) {
    std::vector<sElementInfo*> list;
    Fight(p)->GetElementInfo(list);
    std::vector<std::array<int, 3>> out;
    for (auto* s : list) out.push_back({s->x, s->y, s->value});
    return out;
  }
  static std::vector<std::pair<int, int>> History(CPlayer* p) {
    std::map<int32_t, sFightData*> h;
    Fight(p)->GetHistoryGrade(h);
    std::vector<std::pair<int, int>> out;
    for (auto& e : h) out.emplace_back(e.second->level, e.second->carriedGrade);
    return out;
  }

  // Members are destroyed in reverse order, so the hub goes before the folder it works on, and the
  // manual clock is taken out last.
  ManualTime time;
  Folder folder;
  FakeHub hub;
  std::vector<CPlayer*> players;
};

TEST_F(SaveFileTest, LoadsARecordLaidOutByHand) {
  HandRecord r = ReferenceRecord();
  folder.Write(kFile, r.Enciphered());
  CPlayer* p = Loaded();

  EXPECT_EQ(p->GetRecordName(), "PLAYERDB");
  for (int id = 0; id < 4; ++id) EXPECT_EQ(p->GetNumProp(id), 101 + id) << id;
  for (int id = 4; id <= 15; ++id) EXPECT_EQ(p->GetNumProp(id), 1000 + id) << id;
  EXPECT_EQ(FightImpl(p)->GetLevelGrade(), 321);
  EXPECT_EQ(Fight(p)->GetCurLevel(), 7);
  EXPECT_EQ(FightImpl(p)->GetCarriedGrade(), 4200);
  // The score is the sum of both parts: 321 made in this level plus 4200 carried.
  EXPECT_EQ(Fight(p)->GetCurGrade(), 4521);
  EXPECT_EQ(Stars(p), (std::vector<std::array<int, 3>>{{3, 4, 5}, {9, 0, 1}, {0, 9, 2}}));
  std::vector<sElementInfo*> stars;
  Fight(p)->GetElementInfo(stars);
  for (size_t i = 0; i < stars.size(); ++i)
    EXPECT_EQ(stars[i]->id, static_cast<int>(i)) << "ids are positions";
  EXPECT_EQ(History(p), (std::vector<std::pair<int, int>>{{2, 1000}, {5, 3000}, {7, 4200}}));
  EXPECT_EQ(Box(p, 0)->GetGoodsNum(1000), 250) << "a goods entry of 250 coins";
  EXPECT_EQ(Box(p, 0)->GetGoodsNum(2001), 4);
  EXPECT_EQ(Box(p, 3)->GetGoodsNum(77), 9);
  EXPECT_EQ(Box(p, 1)->GetAllGoodsNum() + Box(p, 2)->GetAllGoodsNum(), 0);
}

TEST_F(SaveFileTest, WritesTheRecordAtTheOffsetsLaidOutByHand) {
  HandRecord r = ReferenceRecord();
  // Reserved areas hold junk in the file read; the game ignores it and writes zeros back.
  HandRecord junk = r;
  // The offsets sit at the edges of the gaps: 12 and 83 enclose the one between properties 1 and
  // 2, 92 and 483 the one between 3 and 4, and 532 and 1283 the one before the level slots. 1284 +
  // 312 is the unused first number of history entry 1, 1284 + 312 * 11 the slot after the ten
  // history entries, and 32483 the last byte before the goods.
  for (size_t off : {12u, 83u, 92u, 483u, 532u, 1283u, 1284u + 312u, 1284u + 312u * 11, 32483u})
    junk.Put8(off, 0xAB);
  folder.Write(kFile, junk.Enciphered());
  CPlayer* p = Loaded();
  ASSERT_NE(p->Save(), 0);
  EXPECT_TRUE(p->IsLastSaveWritten());
  std::string file = folder.Read(kFile);
  ASSERT_EQ(file.size(), 34289u);
  // The expected bytes come from the record without the junk, so a single reserved byte carried
  // over would fail the comparison.
  EXPECT_EQ(file, r.Enciphered());

  // Built through the game's own operations instead of a load, a player writes the same
  // layout (here without a history, which only play or a load can make).
  HandRecord s = ReferenceRecord();
  // This player has passed no level: it stands at level 1 with nothing carried and has three empty
  // history entries.
  s.Put32(1288, 1);
  s.Put32(1292, 0);
  for (int k = 1; k <= 3; ++k) {
    s.Put32(1284 + 312 * k + 4, 0);
    s.Put32(1284 + 312 * k + 8, 0);
  }
  CPlayer* q = NewPlayer();
  for (int id = 0; id < 4; ++id) q->SetNumProp(id, 101 + id, false);
  for (int id = 4; id <= 15; ++id) q->SetNumProp(id, 1000 + id, false);
  Fight(q)->OnFirstLogin();
  Fight(q)->SetCurGrade(321);
  std::map<int32_t, sElementInfo*> board;
  // The keys are given out of order. Sorted as 3, 12 and 40 they yield the same three cells as the
  // reference record.
  sElementInfo a{40, 0, 9, 2}, b{3, 3, 4, 5}, c{12, 9, 0, 1};
  board[40] = &a;
  board[3] = &b;
  board[12] = &c;
  Fight(q)->SysElementInfo(board);
  // The goods too are added in the reverse of the file's order, which shows that the order comes
  // from container and id and not from the time of adding.
  Box(q, 3)->AddGoods(77, 9);
  Box(q, 0)->AddGoods(2001, 4);
  Box(q, 0)->AddGoods(1000, 250);
  ASSERT_NE(q->Save(), 0);
  EXPECT_EQ(folder.Read(kFile), s.Enciphered());
}

TEST_F(SaveFileTest, TheFileIsAlwaysMarkerPlusARecord) {
  CPlayer* p = NewPlayer();
  for (int round = 0; round < 3; ++round) {
    if (round == 1) {
      // 75 goods in each of four containers make 300, more than the 200 entries of the table. The
      // surplus must not make the file longer.
      for (int id = 1; id <= 300; ++id) Box(p, id % 4)->AddGoods(id, id);
    }
    if (round == 2) Fight(p)->ClearCur();
    ASSERT_NE(p->Save(), 0);
    std::string file = folder.Read(kFile);
    EXPECT_EQ(file.size(), 34289u) << round;
    EXPECT_EQ(file.substr(0, 5), "%$@3^") << round;
    EXPECT_EQ(HandRecord{Decipher(file)}.Get32(0), 1) << "version 1";
  }
}

TEST_F(SaveFileTest, SaveThenLoadReproducesEverything) {
  // The fixed seed gives the same player on every run, so a failure can be repeated.
  std::mt19937 rng(20240611);
  CPlayer* p = NewPlayer();
  // The shift leaves 31 bits, so the number is never negative; a negative one would be stored as
  // 0.
  for (int id = 0; id < kPlayerPropCount; ++id) p->SetNumProp(id, static_cast<int32_t>(rng() >> 1), false);
  p->SetNumProp(PROP_SOUND_OFF, 0, false);
  Fight(p)->OnFirstLogin();
  Fight(p)->SetCurGrade(1234);
  std::map<int32_t, sElementInfo*> board;
  std::vector<sElementInfo> stars(100);
  for (int i = 0; i < 100; ++i) {
    // The value is between 1 and 5, because a star of value 0 would end the board on loading. The
    // ids rise with i, so the board lists the stars in the vector's order.
    stars[i] = {i * 3 + 1, static_cast<int32_t>(rng() % 10), static_cast<int32_t>(rng() % 10),
                static_cast<int32_t>(1 + rng() % 5)};
    board[stars[i].id] = &stars[i];
  }
  Fight(p)->SysElementInfo(board);
  std::map<std::pair<int, int>, int> goods;
  for (int i = 0; i < 200; ++i) {
    int type = static_cast<int>(rng() % 4);
    int id = 1 + static_cast<int>(rng() % 5000);
    int count = 1 + static_cast<int>(rng() % 100000);
    // AddGoods on an existing stack would add to it, and the expected count would no longer match.
    // The at most 200 different stacks fit the table, so none is cut off.
    if (goods.count({type, id})) continue;
    goods[{type, id}] = count;
    Box(p, type)->AddGoods(id, count);
  }
  ASSERT_NE(p->Save(), 0);

  CPlayer* q = Loaded();
  for (int id = 0; id < kPlayerPropCount; ++id) EXPECT_EQ(q->GetNumProp(id), p->GetNumProp(id)) << id;
  EXPECT_EQ(Fight(q)->GetCurLevel(), 1);
  EXPECT_EQ(FightImpl(q)->GetLevelGrade(), 1234);
  EXPECT_EQ(FightImpl(q)->GetCarriedGrade(), 0);
  EXPECT_EQ(Stars(q), Stars(p));
  for (const auto& g : goods) EXPECT_EQ(Box(q, g.first.first)->GetGoodsNum(g.first.second), g.second);
  int total = 0;
  for (int type = 0; type < 4; ++type) {
    std::set<int32_t> ids;
    total += Box(q, type)->GetAllGoods(ids);
  }
  // The loop above finds goods that were lost; the total also finds goods that should not be
  // there.
  EXPECT_EQ(total, static_cast<int>(goods.size()));
}

TEST_F(SaveFileTest, OnlyTwoHundredGoodsAndAHundredStarsAreSaved) {
  CPlayer* p = NewPlayer();
  // 120 goods in container 0, 100 in container 1, 30 in container 3: the first 200 in
  // container order and ascending id order are all of 0 and the 80 lowest ids of 1.
  for (int id = 1; id <= 120; ++id) Box(p, 0)->AddGoods(id * 7, id);
  // Adds the ids 999 down to 900. After the 120 goods of container 0 there is room for 80 more,
  // which are 900 to 979 because the order goes by id and not by adding.
  for (int id = 1; id <= 100; ++id) Box(p, 1)->AddGoods(1000 - id, id);
  for (int id = 1; id <= 30; ++id) Box(p, 3)->AddGoods(id, 1);
  FightImpl(p)->OnFirstLogin();  // level 1, as every player the game saves has
  // The board points into this vector, so it has its full size from the start; growing it would
  // leave those pointers dangling.
  std::vector<sElementInfo> stars(120);
  std::map<int32_t, sElementInfo*> board;
  for (int i = 0; i < 120; ++i) {
    // The keys fall from 500 at i = 0 to 24 at i = 119, so the 100 lowest belong to i = 119 down
    // to 20, and the last one saved has key 420.
    int key = 500 - i * 4;
    stars[i] = {key, i % 10, i / 10, 1 + i % 5};
    board[key] = &stars[i];
  }
  Fight(p)->SysElementInfo(board);
  ASSERT_NE(p->Save(), 0);

  CPlayer* q = Loaded();
  std::set<int32_t> ids;
  EXPECT_EQ(Box(q, 0)->GetAllGoods(ids), 120);
  EXPECT_EQ(Box(q, 1)->GetAllGoods(ids), 80);
  EXPECT_EQ(*ids.begin(), 900);
  EXPECT_EQ(*ids.rbegin(), 979) << "the lowest 80 ids of container 1";
  EXPECT_EQ(Box(q, 3)->GetAllGoods(ids), 0) << "container 3 found the table full";
  std::vector<std::array<int, 3>> expected;
  for (int i = 119; i >= 20; --i) expected.push_back({i % 10, i / 10, 1 + i % 5});  // the 100 lowest keys
  EXPECT_EQ(Stars(q), expected);
}

TEST_F(SaveFileTest, OddRecordsReadAsTheGameAlwaysHas) {
  struct Case {
    const char* what;
    void (*edit)(HandRecord&);
    void (*check)(CPlayer*);
  };
  const Case kCases[] = {
      {"a level number 0 in history entry 3 ends the history",
       [](HandRecord& r) {
         r.Put32(1284 + 312 * 3 + 4, 0);
         // Entry 4 is filled in properly with level 9, so its absence shows that reading stopped
         // at entry 3 and did not just skip it.
         r.Put32(1284 + 312 * 4 + 4, 9);
         r.Put32(1284 + 312 * 4 + 8, 9000);
       },
       [](CPlayer* p) {
         EXPECT_EQ(History(p), (std::vector<std::pair<int, int>>{{2, 1000}, {5, 3000}}));
       }},
      {"version 7 reads as version 1", [](HandRecord& r) { r.Put32(0, 7); },
       [](CPlayer* p) {
         EXPECT_EQ(p->GetNumProp(15), 1015);
         EXPECT_EQ(Fight(p)->GetCurLevel(), 7);
         EXPECT_EQ(Box(p, 0)->GetGoodsNum(1000), 250);
       }},
      {"a later history entry of the same level wins",
       [](HandRecord& r) {
         // Entry 4 repeats level 5 with 2500, less than the 3000 of entry 2. Loading takes the
         // later entry as it stands; only play compares scores and keeps the better one.
         r.Put32(1284 + 312 * 4 + 4, 5);
         r.Put32(1284 + 312 * 4 + 8, 2500);
       },
       [](CPlayer* p) {
         EXPECT_EQ(History(p), (std::vector<std::pair<int, int>>{{2, 1000}, {5, 2500}, {7, 4200}}));
       }},
      {"a star value 0 ends the board", [](HandRecord& r) { r.Put8(1296 + 3 * 1 + 2, 0); },
       [](CPlayer* p) {
         // The third cell still has its value of 2, but nothing after the first 0 is read.
         EXPECT_EQ(Stars(p), (std::vector<std::array<int, 3>>{{3, 4, 5}}));
       }},
      {"goods of container 4 and goods id 0 are skipped; count 0 makes nothing; negative reads 0",
       [](HandRecord& r) {
         // Moves goods 2001 into container 4, one past the last. Unlike the history and the board,
         // the goods table does not end at a bad entry: id 6 in entry 5 is still read after the
         // skipped ones.
         r.Put8(32484 + 9 * 1, 4);
         r.Put8(32484 + 9 * 3, 1);
         r.Put32(32484 + 9 * 3 + 1, 0);
         r.Put32(32484 + 9 * 3 + 5, 50);
         r.Put8(32484 + 9 * 4, 2);
         r.Put32(32484 + 9 * 4 + 1, 5);
         r.Put32(32484 + 9 * 4 + 5, 0);
         r.Put8(32484 + 9 * 5, 2);
         r.Put32(32484 + 9 * 5 + 1, 6);
         r.Put32(32484 + 9 * 5 + 5, -40);
       },
       [](CPlayer* p) {
         EXPECT_EQ(Box(p, 0)->GetGoodsNum(2001), 0);
         EXPECT_EQ(Box(p, 1)->GetAllGoodsNum(), 0);
         std::set<int32_t> ids;
         // Only id 6 is listed. The count of 0 for id 5 made no stack, while -40 made one holding
         // 0, just as SetGoods treats them.
         EXPECT_EQ(Box(p, 2)->GetAllGoods(ids), 1);
         EXPECT_EQ(ids.count(6), 1u) << "a negative count leaves its stack at 0";
         EXPECT_EQ(Box(p, 2)->GetGoodsNum(6), 0);
       }},
      {"negative properties read as 0", [](HandRecord& r) { r.Put32(484 + 4 * (5 - 4), -9); },
       [](CPlayer* p) { EXPECT_EQ(p->GetNumProp(PROP_BEST_GRADE), 0); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HandRecord r = ReferenceRecord();
    c.edit(r);
    folder.Write(kFile, r.Enciphered());
    // Each case overwrites the same file and loads a new player, so nothing carries over from the
    // case before.
    c.check(Loaded());
  }
}

TEST_F(SaveFileTest, PlainAndShortFilesAreRead) {
  HandRecord r = ReferenceRecord();
  // Without the marker in front, the bytes are taken as the record itself and are not deciphered.
  folder.Write(kFile, r.bytes);
  CPlayer* plain = Loaded();
  EXPECT_EQ(Fight(plain)->GetCurLevel(), 7);
  EXPECT_EQ(Box(plain, 0)->GetGoodsNum(1000), 250);
  EXPECT_EQ(plain->GetNumProp(PROP_BANK_READY_TIME), 1015);

  // A record cut short after the first star and a half: the rest reads as zero.
  folder.Write(kFile, r.bytes.substr(0, 1301));
  CPlayer* shortOne = Loaded();
  EXPECT_EQ(shortOne->GetNumProp(PROP_BANK_READY_TIME), 1015);
  EXPECT_EQ(Fight(shortOne)->GetCurLevel(), 7);
  // 1301 is 1296 + 5: the first cell is whole and the second has x and y but no value. The missing
  // value reads as 0 and ends the board after one star.
  EXPECT_EQ(Stars(shortOne), (std::vector<std::array<int, 3>>{{3, 4, 5}}));
  EXPECT_TRUE(History(shortOne).empty());
  EXPECT_EQ(Box(shortOne, 0)->GetAllGoodsNum(), 0);

  // The same cut, enciphered.
  folder.Write(kFile, r.Enciphered().substr(0, 5 + 1301));
  EXPECT_EQ(Stars(Loaded()), (std::vector<std::array<int, 3>>{{3, 4, 5}}));

  // An empty file holds no player: a new one starts (the file is kept aside first).
  folder.Write(kFile, "");
  EXPECT_EQ(Fight(Loaded())->GetCurLevel(), 1);
}

TEST_F(SaveFileTest, AForeignFileIsKeptAsideBeforeTheFirstSave) {
  HandRecord r = ReferenceRecord();
  // A file longer than a record is not taken for a save, even though its first 34284 bytes are a
  // valid one.
  std::string foreign = r.bytes + "and then some";  // longer than a record
  folder.Write(kFile, foreign);
  CPlayer* p = Loaded();
  // Nothing of it is taken: a new player starts.
  for (int id : {0, 1, 2, 3, 5, 8, 10, 12, 14}) EXPECT_EQ(p->GetNumProp(id), 0) << id;
  // The properties left out of the loop above are not all 0, because the start of a new player
  // sets some of them, such as this day.
  EXPECT_EQ(p->GetNumProp(PROP_FIRST_LOGIN_DAY), player_test::kStartDay);
  EXPECT_EQ(Fight(p)->GetCurLevel(), 1);
  EXPECT_TRUE(History(p).empty());
  EXPECT_EQ(Box(p, 0)->GetAllGoodsNum(), 0);
  // ... and its bytes are already safe beside the save, named after the time (UTC).
  const std::string kept = "PlayerData.db.foreign-20231114-221320";
  EXPECT_EQ(p->GetForeignCopyPath(), folder.File(kept));
  EXPECT_EQ(folder.Read(kept), foreign);

  ASSERT_NE(p->Save(), 0);
  EXPECT_EQ(folder.Read(kFile).size(), 34289u) << "the game's own record replaces it";
  EXPECT_EQ(folder.Read(kept), foreign) << "the copy stays";

  // Another foreign file in the same second: a new name, the first copy untouched.
  std::string other = r.Enciphered() + "x";
  // This one does have the marker and is a single byte too long, so the length rule holds for
  // enciphered files too. The clock has not moved, so the first name is taken and the copy gets
  // the ending -2.
  folder.Write(kFile, other);
  CPlayer* q = Loaded();
  EXPECT_EQ(q->GetForeignCopyPath(), folder.File(kept + "-2"));
  EXPECT_EQ(folder.Read(kept + "-2"), other);
  EXPECT_EQ(folder.Read(kept), foreign);
}

TEST_F(SaveFileTest, AForeignFileThatCannotBeKeptIsNeverOverwritten) {
  const std::string kept = "PlayerData.db.foreign-20231114-221320";
  folder.Write(kept, "earlier copy");
  // Takes the plain name and all endings from -2 to -100, which leaves no name for this second.
  for (int n = 2; n <= 100; ++n) folder.Write(kept + "-" + std::to_string(n), "earlier copy");
  std::string foreign(40000, 'z');
  folder.Write(kFile, foreign);
  CPlayer* p = Loaded();
  EXPECT_EQ(p->GetForeignCopyPath(), "");
  // The return value only tells that the record was built. Whether it reached the disk has to be
  // asked with IsLastSaveWritten.
  EXPECT_NE(p->Save(), 0) << "the record was built";
  EXPECT_FALSE(p->IsLastSaveWritten());
  EXPECT_EQ(folder.Read(kFile), foreign) << "the only copy of the foreign file survives";
  EXPECT_EQ(folder.Read(kept), "earlier copy");

  // A second later a name is free: the copy is made and the save goes through.
  time.Advance(1);
  // Save tries the copy again before it writes, so the refusal lasts only as long as the copy
  // cannot be made.
  ASSERT_NE(p->Save(), 0);
  EXPECT_TRUE(p->IsLastSaveWritten());
  EXPECT_EQ(folder.Read("PlayerData.db.foreign-20231114-221321"), foreign);
  EXPECT_EQ(folder.Read(kFile).size(), 34289u);
}

TEST_F(SaveFileTest, AFailedWriteLeavesThePreviousFile) {
  CPlayer* p = NewPlayer();
  Box(p, 0)->AddGoods(1000, 5);
  ASSERT_NE(p->Save(), 0);
  const std::string before = folder.Read(kFile);

  // Files of more than 1000 bytes cannot be written now (as a full disk would refuse them).
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore {
  }, previous{};
  // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with an error that the save can handle.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  struct rlimit small = old;
  // Only the soft limit is lowered, since a process without privileges could not raise the hard
  // one again.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Box(p, 0)->AddGoods(1000, 95);
  int result = p->Save();
  // The outcome is stored and checked only after the limit and the signal handler are restored, so
  // that the checks and later tests run under normal conditions.
  bool written = p->IsLastSaveWritten();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_NE(result, 0) << "the record was built; the write's outcome is not the answer";
  EXPECT_FALSE(written);
  EXPECT_EQ(folder.Read(kFile), before);
  // The player in memory has 100, but the file still holds the 5 of the first save.
  EXPECT_EQ(Box(Loaded(), 0)->GetGoodsNum(1000), 5);
}

TEST(SaveCipherTest, EveryKeyAndLengthFollowsTheByteByByteRule) {
  std::mt19937 rng(7);
  for (int keyLength : {1, 3, 10, 63, 64, 65, 100}) {
    std::string key;
    // The key is passed as a C string, so a zero byte inside it would cut it short; 1 + rng() %
    // 255 gives only 1 to 255.
    for (int i = 0; i < keyLength; ++i) key += static_cast<char>(1 + rng() % 255);
    CFileUtil cipher(key.c_str());
    for (int n : {1, 7, 79, 80, 81, 639, 640, 641, 34284}) {
      std::string plain;
      for (int i = 0; i < n; ++i) plain += static_cast<char>(rng());
      std::string expected = "%$@3^";
      // The expected bytes come from the plain rule, one byte at a time with the key repeating, so
      // they do not depend on how CFileUtil does the work.
      for (int i = 0; i < n; ++i) expected += static_cast<char>(plain[i] ^ key[i % keyLength]);
      std::string sealed(static_cast<size_t>(n) + 5, '\0');
      // Both calls get exactly the room their result needs: n + 5 bytes with the marker here, and
      // n bytes for decoding.
      int capacity = n + 5;
      ASSERT_TRUE(cipher.Encrypt(plain.data(), n, &sealed[0], capacity));
      EXPECT_EQ(sealed, expected) << keyLength << " / " << n;
      std::string back(static_cast<size_t>(n), '\0');
      capacity = n;
      ASSERT_TRUE(cipher.Decode(sealed.data(), n + 5, &back[0], capacity));
      EXPECT_EQ(back, plain) << keyLength << " / " << n;
    }
  }
}

}  // namespace
