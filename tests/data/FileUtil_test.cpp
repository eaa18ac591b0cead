// Whole-file access and the file cipher: the enciphered format, reading plain and
// enciphered files, writing, and the save-directory rule.
#include "data/FileUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/FileSaveUtil.h"

namespace {

// Passed to the constructor where a test spells out the enciphered bytes as literals, so the
// expected text does not depend on what GetCipherKey answers.
const char kShippedKey[] = "94kel!&807";

// The capacity goes in as the room in `out` and comes back as the length written. The room is the
// plain length plus 5 for the marker, and the answer is cut to the reported length, so a size
// check on it also checks that length.
std::string EncryptWith(const CFileUtil& util, const std::string& plain) {
  std::vector<char> out(plain.size() + 5);
  int capacity = static_cast<int>(out.size());
  EXPECT_TRUE(util.Encrypt(plain.data(), static_cast<int>(plain.size()), out.data(), capacity));
  return std::string(out.data(), static_cast<size_t>(capacity));
}

// The length is tested first because GetBuffer answers null after Clear, and a std::string must
// not be built from a null pointer.
std::string BufferOf(const CFileUtil& util) {
  return util.GetBufferLength() > 0
             ? std::string(util.GetBuffer(), static_cast<size_t>(util.GetBufferLength()))
             : std::string();
}

TEST(CipherTest, ThreeBytesBecomeMarkerPlusBodyUnderTheShippedKey) {
  CFileUtil util(kShippedKey);
  // 'a' ^ '9' = 'X', 'b' ^ '4' = 'V', 'c' ^ 'k' = 0x08.
  EXPECT_EQ(EncryptWith(util, "abc"), std::string("%$@3^XV\x08", 8));
}

TEST(CipherTest, BodyIsPlainXorKeyAndTheKeyRestartsAtByteTen) {
  CFileUtil util;  // the build's key
  const char* key = GetCipherKey();
  // The indexes below sit around the point where the key restarts. With 10 characters, byte 9 uses
  // the last one and byte 10 uses key[10 % 10], the first. Another key length would make those
  // expectations meaningless, so the test stops here.
  ASSERT_EQ(std::strlen(key), 10u) << "these cases assume a 10-character key";
  std::string plain = "The quick brown fox";
  std::string sealed = EncryptWith(util, plain);
  ASSERT_EQ(sealed.size(), plain.size() + 5);
  EXPECT_EQ(sealed.substr(0, 5), "%$@3^");
  EXPECT_EQ(sealed[5 + 0], static_cast<char>(plain[0] ^ key[0]));
  EXPECT_EQ(sealed[5 + 2], static_cast<char>(plain[2] ^ key[2]));
  EXPECT_EQ(sealed[5 + 9], static_cast<char>(plain[9] ^ key[9]));
  EXPECT_EQ(sealed[5 + 10], static_cast<char>(plain[10] ^ key[0]));
  EXPECT_EQ(sealed[5 + 11], static_cast<char>(plain[11] ^ key[1]));

  // Decode needs room for the body alone: 19 plain bytes seal to 24, and 24 - 5 is 19 again.
  std::vector<char> back(plain.size());
  int capacity = static_cast<int>(back.size());
  ASSERT_TRUE(util.Decode(sealed.data(), static_cast<int>(sealed.size()), back.data(), capacity));
  EXPECT_EQ(std::string(back.data(), static_cast<size_t>(capacity)), plain);
}

TEST(CipherTest, EncryptAndDecodeRefuseBadArguments) {
  CFileUtil util;
  char dest[32];
  int capacity = 7;  // one short of 3 + 5
  EXPECT_FALSE(util.Encrypt("abc", 3, dest, capacity));
  // A refused call leaves the capacity as the caller set it; it becomes a length only on success.
  EXPECT_EQ(capacity, 7);
  capacity = 32;
  EXPECT_FALSE(util.Encrypt(nullptr, 3, dest, capacity));
  EXPECT_FALSE(util.Encrypt("abc", 0, dest, capacity));
  EXPECT_FALSE(util.Encrypt("abc", 3, nullptr, capacity));
  EXPECT_FALSE(util.Decode("%$@3^", 5, dest, capacity));  // no body
  // Eight bytes less the five of the marker leave a body of 3, so 2 is one short and the 3 below
  // fits exactly.
  capacity = 2;
  EXPECT_FALSE(util.Decode("%$@3^abc", 8, dest, capacity));  // room for 3 needed
  capacity = 3;
  EXPECT_TRUE(util.Decode("%$@3^abc", 8, dest, capacity));
  EXPECT_EQ(capacity, 3);
}

TEST(CipherTest, BufferOperations) {
  CFileUtil util;
  EXPECT_FALSE(util.IsEncrypt());
  char out[8];
  int capacity = 8;
  EXPECT_FALSE(util.GetBuffer(out, capacity));  // empty object
  util.SetBuffer("hello", 5);
  util.SetBuffer(nullptr, 3);  // ignored
  util.SetBuffer("x", 0);      // ignored
  EXPECT_EQ(BufferOf(util), "hello");
  // The five bytes of "hello" do not fit in 4, and the copy is refused rather than cut. With room
  // for 8, the capacity comes back as 5.
  capacity = 4;
  EXPECT_FALSE(util.GetBuffer(out, capacity));
  capacity = 8;
  EXPECT_FALSE(util.GetBuffer(nullptr, capacity));
  ASSERT_TRUE(util.GetBuffer(out, capacity));
  EXPECT_EQ(capacity, 5);
  // The marker alone is enough for IsEncrypt, though Decode refuses it for want of a body. Four of
  // its five characters are not enough.
  util.SetBuffer("%$@3^", 5);
  EXPECT_TRUE(util.IsEncrypt());
  util.SetBuffer("%$@3", 4);
  EXPECT_FALSE(util.IsEncrypt());
  util.Clear();
  EXPECT_EQ(util.GetBufferLength(), 0);
  EXPECT_EQ(util.GetBuffer(), nullptr);
}

TEST(FileReadTest, PlainAndEncipheredFilesReadTheSame) {
  data_test::FileScope files;
  std::string text = "Level,Grade\r\n1,1000\r\n";
  files.Write("plain.csv", text);
  // The sealed file comes from the test's own XOR helper and not from Encrypt, so an error shared
  // by Encrypt and Decode cannot cancel itself out here.
  files.Write("sealed.cse", data_test::Encipher(text));
  CFileUtil a, b;
  ASSERT_TRUE(a.ReadFile("plain.csv"));
  ASSERT_TRUE(b.ReadFile("sealed.cse"));
  EXPECT_EQ(BufferOf(a), text);
  EXPECT_EQ(BufferOf(b), text);
}

TEST(FileReadTest, EdgeFiles) {
  data_test::FileScope files;
  files.Write("marker.cse", "%$@3^");
  files.Write("empty.csv", "");
  // A plain file that happens to begin with the marker is deciphered: the format has no escape.
  files.Write("lookalike.txt", "%$@3^abc");

  CFileUtil util;
  util.SetBuffer("keep", 4);
  EXPECT_FALSE(util.ReadFile("missing.csv"));
  EXPECT_EQ(BufferOf(util), "keep") << "a missing file leaves the buffer as it was";

  // Unlike a missing file, a file that is found but has no body after the marker fails and also
  // empties the buffer, so "keep" is gone.
  EXPECT_FALSE(util.ReadFile("marker.cse"));
  EXPECT_EQ(util.GetBufferLength(), 0);

  // A file of no bytes is a successful read with length 0, so callers must tell it from a failure
  // by the result and not by the length.
  EXPECT_TRUE(util.ReadFile("empty.csv"));
  EXPECT_EQ(util.GetBufferLength(), 0);

  ASSERT_TRUE(util.ReadFile("lookalike.txt"));
  std::string expected = {static_cast<char>('a' ^ GetCipherKey()[0]),
                          static_cast<char>('b' ^ GetCipherKey()[1]),
                          static_cast<char>('c' ^ GetCipherKey()[2])};
  EXPECT_EQ(BufferOf(util), expected);
}

TEST(FileWriteTest, WritesPlainOrEncipheredAndKeepsItsBufferPlain) {
  data_test::FileScope files;
  CFileUtil util;
  EXPECT_FALSE(util.WriteFile(files.Path() + "/nothing.db", false)) << "empty buffer";
  util.SetBuffer("secret", 6);
  EXPECT_FALSE(util.WriteFile("", true));
  ASSERT_TRUE(util.WriteFile(files.Path() + "/plain.db", false));
  ASSERT_TRUE(util.WriteFile(files.Path() + "/sealed.db", true));
  EXPECT_EQ(files.Read(files.Path() + "/plain.db"), "secret");
  EXPECT_EQ(files.Read(files.Path() + "/sealed.db"), data_test::Encipher("secret"));
  // Enciphering must not touch the object's own bytes: the same object can be written again, plain
  // or sealed, after a sealed write.
  EXPECT_EQ(BufferOf(util), "secret");

  CFileUtil back;
  ASSERT_TRUE(back.ReadFile(files.Path() + "/sealed.db"));
  EXPECT_EQ(BufferOf(back), "secret");
}

TEST(FileSaveUtilTest, EveryPathLandsInTheWritableDirectory) {
  data_test::FileScope files;
  // The file name is appended directly below, so this path has to end with a separator even though
  // FileScope sets it without one.
  const std::string saveDir = ge::FileUtils::getInstance().getWritablePath();
  CFileSaveUtil save;
  save.SetBuffer("player", 6);
  // Only the part after the last slash or backslash counts, so all four paths name one file and
  // each pass overwrites the one before.
  for (const char* path :
       {"PlayerData.db", "some/dir/PlayerData.db", "..\\..\\PlayerData.db", "/etc/PlayerData.db"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(save.WriteFile(path, true));
    EXPECT_EQ(files.Read(saveDir + "PlayerData.db"), data_test::Encipher("player"));
    EXPECT_TRUE(save.IsExist(path));
    CFileSaveUtil back;
    ASSERT_TRUE(back.ReadFile(path));
    EXPECT_EQ(BufferOf(back), "player");
  }
  // Names that are no file are refused rather than turned into the directory itself.
  for (const char* path : {"", "dir/", "..", "a/."}) {
    // "dir/" has nothing after its last slash, and the last parts of ".." and "a/." name
    // directories. The existence check and the read must refuse them as the write does.
    SCOPED_TRACE(path);
    EXPECT_FALSE(save.WriteFile(path, true));
    EXPECT_FALSE(save.IsExist(path));
    EXPECT_FALSE(save.ReadFile(path));
  }
  EXPECT_FALSE(save.IsExist("Other.db"));
}

}  // namespace
