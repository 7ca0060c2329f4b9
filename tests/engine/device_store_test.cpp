// The persistent store: keys survive a restart, writes are atomic, damaged files are set aside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <functional>

#include "engine/device/file_read.h"
#include "engine/device/file_store.h"
#include "engine/device/store_format.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace hw {
namespace {

using test::LogCapture;
using test::TempFolder;
namespace fs = std::filesystem;

// Written at once or behind: the end of a store written behind waits for its last changes.
TEST(FileStore, KeysSurviveARestartOnTheSameFolder) {
  for (bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "written behind" : "written at once");
    TempFolder dir;
    {
      FileStore first(dir / "store.json", behind);
      EXPECT_FALSE(first.hasKey("StartPolicy"));
      first.setInt("StartPolicy", 100);
      first.setInt("ConsentSet", 1);
      first.setInt("Level 2", 1);
      // Spaces at both ends, quotes and a backslash: the key has to be escaped when written and
      // must not be trimmed when read.
      first.setInt("  spaced \"quoted\" \\ key  ", -7);
      first.setInt("Größe ✓", INT_MIN);
      first.setInt("max", INT_MAX);
      first.setInt("gone", 3);
      first.deleteKey("gone");
      // In the written-behind round this waits for the writes so far, so the change on the next
      // line is one that the store's destructor has to see through.
      EXPECT_FALSE(first.writeFailed());
      first.setInt("ConsentSet", 2);  // the last change: written by the end at the latest
    }
    FileStore second(dir / "store.json");
    EXPECT_EQ(second.getInt("StartPolicy"), 100);
    EXPECT_EQ(second.getInt("ConsentSet"), 2);
    EXPECT_EQ(second.getInt("Level 2"), 1);
    EXPECT_EQ(second.getInt("  spaced \"quoted\" \\ key  "), -7);
    EXPECT_EQ(second.getInt("Größe ✓"), INT_MIN);
    EXPECT_EQ(second.getInt("max"), INT_MAX);
    EXPECT_FALSE(second.hasKey("gone"));
    // "Level" is a prefix of the stored "Level 2", so a lookup has to match the whole key.
    EXPECT_FALSE(second.hasKey("Level"));
    EXPECT_EQ(second.getInt("missing", 42), 42);
    // Six keys remain of the seven set: "gone" was deleted, and setting "ConsentSet" twice still
    // makes one entry.
    EXPECT_EQ(second.values().size(), 6u);
  }
}

TEST(FileStore, MissingFolderIsCreatedAndNothingIsWrittenUntilAKeyIs) {
  TempFolder dir;
  fs::path file = dir / "a/b/store.json";
  LogCapture log;
  FileStore store(file);
  // The constructor alone creates both missing folder levels, before a key is set.
  EXPECT_TRUE(fs::is_directory(dir / "a/b"));
  EXPECT_FALSE(fs::exists(file)) << "a first launch leaves no file behind";
  store.setInt("StartPolicy", 100);
  // No flush is needed first: without the second constructor argument, setInt() has written the
  // file by the time it returns.
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(log.errors.empty());
}

TEST(FileStore, InvalidUtf8KeyIsRefusedWithALogLine) {
  TempFolder dir;
  LogCapture log(true);
  FileStore store(dir / "store.json");
  store.setInt("ok", 1);
  // The byte 0xFF cannot occur in valid UTF-8. The key is refused in memory as well as on disk,
  // and the good key set before it is unaffected.
  store.setInt("bad \xff key", 2);
  EXPECT_FALSE(store.hasKey("bad \xff key"));
  EXPECT_TRUE(log.hasErrorContaining("not valid UTF-8"));
  EXPECT_EQ(FileStore(dir / "store.json").values(), (StoreValues{{"ok", 1}}));
}

// Each step of the write failing: the good file on disk stays as it was, the failure is
// logged, no temp file is left, the value lives on in memory and the next write saves it.
// Written behind, the failure is logged and reported once the write is done (writeFailed()
// waits for it).
TEST(FileStore, AFailedWriteNeverReplacesTheGoodFile) {
  for (bool behind : {false, true})
    for (WriteStep step :
         {WriteStep::CreateTemp, WriteStep::WriteData, WriteStep::SyncData, WriteStep::Rename}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(step)) + (behind ? ", written behind" : ""));
      TempFolder dir;
      fs::path file = dir / "store.json";
      FileStore store(file, behind);
      store.setInt("StartPolicy", 100);
      // The good file must be complete before the failure is armed. Otherwise, in the
      // written-behind round, the armed failure could hit this first write and there would be no
      // good file to compare with.
      store.flush();
      const std::string good = TempFolder::read(file);

      LogCapture log(true);
      // Arms a single failure: the write after the failed one goes through without anything being
      // reset.
      store.failNextWriteAt(step);
      store.setInt("ConsentSet", 1);
      // Asked before the log and the disk are examined, because waiting for a pending write is
      // what makes the checks below see its final result.
      EXPECT_TRUE(store.writeFailed());
      EXPECT_TRUE(log.hasErrorContaining("\"ConsentSet\" not saved"));
      EXPECT_TRUE(log.hasErrorContaining(file.string()));
      EXPECT_EQ(TempFolder::read(file), good);
      EXPECT_FALSE(fs::exists(tempPathFor(file)));
      // A second store on the same file sees what is on disk, where "ConsentSet" is absent; the
      // store that failed still has it in memory.
      EXPECT_EQ(FileStore(file).values(), (StoreValues{{"StartPolicy", 100}}));
      EXPECT_EQ(store.getInt("ConsentSet"), 1);

      // Setting another key writes the whole set of values and not just the new one, which is how
      // the "ConsentSet" that failed earlier reaches the disk here.
      store.setInt("Level 2", 1);
      EXPECT_FALSE(store.writeFailed());
      // Still the one error from the failed write, so the successful write logged none.
      EXPECT_EQ(log.errors.size(), 1u);
      EXPECT_EQ(FileStore(file).values(),
                (StoreValues{{"ConsentSet", 1}, {"Level 2", 1}, {"StartPolicy", 100}}));
    }
}

TEST(FileStore, AWriteCutShortByACrashLeavesTheOldFileInForce) {
  TempFolder dir;
  fs::path file = dir / "store.json";
  // The temporary store is destroyed at the end of this statement, so the file is finished before
  // the partial temp file is placed beside it.
  FileStore(file).setInt("StartPolicy", 100);
  // What a crash between writing and renaming leaves: a partial temp file.
  TempFolder::write(tempPathFor(file), "{\n  \"StartPolicy\": 100,\n  \"Cons");
  LogCapture log;
  FileStore after(file);
  // Opening reads the store file alone: a leftover temp file is neither used as data nor reported
  // as damage. The next successful write clears it away.
  EXPECT_EQ(after.values(), (StoreValues{{"StartPolicy", 100}}));
  EXPECT_TRUE(log.errors.empty());
  after.setInt("ConsentSet", 1);
  EXPECT_FALSE(fs::exists(tempPathFor(file)));
  EXPECT_EQ(FileStore(file).getInt("ConsentSet"), 1);
}

TEST(FileStore, WhateverSitsAtTheTempNameIsReplacedNotFollowed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& temp, const fs::path& victim)> plant;
  };
  const Case cases[] = {
      // A folder there made every write fail on every launch.
      {"folder",
       [](const fs::path& temp, const fs::path&) {
         fs::create_directory(temp);
         // With something inside, the folder cannot be removed by a plain rmdir, nor can a file be
         // renamed over it, so the store has to remove it with its contents.
         TempFolder::write(temp / "inside", "x");
       }},
      // A link there sent the store's text into whatever file it named.
      {"link to a file",
       [](const fs::path& temp, const fs::path& victim) { fs::create_symlink(victim, temp); }},
      {"dangling link", [](const fs::path& temp,
                           const fs::path& victim) { fs::create_symlink(victim / "gone", temp); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    fs::path file = dir / "store.json", victim = dir / "victim.txt";
    TempFolder::write(victim, "keep me");
    c.plant(tempPathFor(file), victim);
    LogCapture log;
    FileStore store(file);
    store.setInt("ConsentSet", 1);
    EXPECT_FALSE(store.writeFailed());
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(FileStore(file).getInt("ConsentSet"), 1);
    // Had the write gone through the link, the store's text would have replaced these words.
    EXPECT_EQ(TempFolder::read(victim), "keep me");
    // symlink_status() looks at the link itself. A plain exists() follows links and would report a
    // dangling one as absent even if it were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tempPathFor(file))));
  }
}

TEST(FileStore, WriteIntoAFolderThatVanishedIsLoggedNotFatal) {
  TempFolder dir;
  fs::path file = dir / "sub/store.json";
  FileStore store(file);
  // The constructor has already created the folder, and setInt() does not create it again, so the
  // write fails. The value is kept in memory all the same.
  fs::remove_all(dir / "sub");
  LogCapture log(true);
  store.setInt("StartPolicy", 100);
  EXPECT_TRUE(store.writeFailed());
  EXPECT_TRUE(log.hasErrorContaining("\"StartPolicy\" not saved"));
  EXPECT_EQ(store.getInt("StartPolicy"), 100);
}

// Written behind, changes quicker than the worker stand in for each other; a failed write
// still names each change it lost, so which key is logged does not hang on the scheduler.
TEST(FileStore, AFailedWriteBehindNamesEveryChangeItCarried) {
  TempFolder dir;
  fs::path file = dir / "sub/store.json";
  FileStore store(file, true);
  fs::remove_all(dir / "sub");
  LogCapture log(true);
  constexpr int kKeys = 300;
  for (int i = 0; i < kKeys; ++i) store.setInt("Key " + std::to_string(i), i);
  store.setInt("Key 0", -1);  // again: named once more only if its own write is begun alone
  EXPECT_TRUE(store.writeFailed());
  for (int i = 0; i < kKeys; ++i)
    ASSERT_TRUE(log.hasErrorContaining("\"Key " + std::to_string(i) + "\" not saved")) << i;
  EXPECT_LE(log.errors.size(), static_cast<size_t>(kKeys) + 1);
}

// One row of the damage table. Contents in angle brackets are markers that the loop below turns
// into a folder, a FIFO, a link or an oversized file instead of writing them as text.
struct DamagedCase {
  const char* name;
  std::string contents;  // written as the store file; "<folder>" puts a folder there
  const char* fault;     // part of the logged error
  int line;              // 0: the line is not checked
};

TEST(FileStore, DamagedFileIsLoggedSetAsideAndReplacedByAnEmptyStore) {
  const DamagedCase cases[] = {
      {"garbage", "this is not a store", "syntax error", 1},
      {"binary", std::string("\0\x01\x02\xff", 4), "syntax error", 1},
      {"empty", "", "unexpected end of input", 1},
      {"truncated", "{\n  \"ConsentSet\": 1,\n  \"StartPol", "syntax error", 3},
      {"string value", "{\n  \"StartPolicy\": \"100\"\n}\n", "\"StartPolicy\" is a string", 2},
      {"fraction", "{\"StartPolicy\": 1.5}", "is a fraction", 1},
      {"boolean", "{\"ConsentSet\": true}", "is a boolean", 1},
      {"null", "{\"ConsentSet\": null}", "is null", 1},
      {"nested object", "{\"a\": 1,\n\"b\": {\"c\": 1}}", "\"b\" is an object", 2},
      {"list", "{\"a\": [1, 2]}", "is a list", 1},
      {"too large", "{\"a\": 4294967296}", "out of the 32-bit range", 1},
      {"too small", "{\"a\": -2147483649}", "out of the 32-bit range", 1},
      // Whole numbers in forms the store does not hold are no fraction.
      {"exponent", "{\"a\": 1e2}", "\"a\" is 1e2, not an integer in range", 1},
      {"beyond 64 bits", "{\"a\": 99999999999999999999999999999}",
       "is 99999999999999999999999999999, not an integer in range", 1},
      {"top-level list", "[1, 2, 3]", "not an object of keys", 1},
      {"top-level number", "7", "not an object of keys", 1},
      {"duplicate key", "{\n\"a\": 1,\n\"a\": 2\n}", "\"a\" appears twice", 3},
      {"trailing data", "{\"a\": 1} {\"b\": 2}", "syntax error", 1},
      {"bad utf-8 key", "{\"a\xff\": 1}", "syntax error", 1},
      {"folder", "<folder>", "is a folder", 0},
      // Hostile things in the file's place: none is read, none hangs the launch.
      {"fifo", "<fifo>", "is not a regular file", 0},
      {"link to /dev/zero", "<dev-zero>", "is not a regular file", 0},
      {"larger than the cap", "<huge>", "is larger than", 0},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    fs::path file = dir / "store.json";
    if (c.contents == "<folder>") {
      fs::create_directory(file);
      TempFolder::write(file / "inside", "x");
    } else if (c.contents == "<fifo>") {
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    } else if (c.contents == "<dev-zero>") {
      fs::create_symlink("/dev/zero", file);
    } else if (c.contents == "<huge>") {
      TempFolder::write(file, "{}");
      fs::resize_file(file, kSmallFileCap + 1);  // sparse: no disk taken
    } else {
      TempFolder::write(file, c.contents);
    }
    LogCapture log(true);
    FileStore store(file);
    EXPECT_TRUE(store.values().empty());
    ASSERT_EQ(log.errors.size(), 1u);
    const std::string& e = log.errors[0];
    EXPECT_NE(e.find(file.string()), std::string::npos) << e;
    EXPECT_NE(e.find(c.fault), std::string::npos) << e;
    if (c.line) {
      EXPECT_NE(e.find(":" + std::to_string(c.line) + " "), std::string::npos) << e;
    }
    EXPECT_NE(e.find("moved to store.json.damaged-1"), std::string::npos) << e;

    fs::path aside = dir / "store.json.damaged-1";
    if (c.contents == "<folder>")
      EXPECT_TRUE(fs::is_directory(aside));
    else if (c.contents == "<fifo>")
      EXPECT_TRUE(fs::is_fifo(aside));
    else if (c.contents == "<dev-zero>")
      EXPECT_EQ(fs::read_symlink(aside), "/dev/zero");  // the link moved, not what it names
    else if (c.contents == "<huge>")
      EXPECT_EQ(fs::file_size(aside), kSmallFileCap + 1);
    else
      EXPECT_EQ(TempFolder::read(aside), c.contents) << "the damaged file is kept as it was";
    EXPECT_FALSE(fs::exists(file));

    store.setInt("StartPolicy", 100);
    EXPECT_FALSE(store.writeFailed());
    EXPECT_EQ(FileStore(file).values(), (StoreValues{{"StartPolicy", 100}}));
  }
}

TEST(FileStore, ASecondDamagedFileDoesNotOverwriteTheFirst) {
  TempFolder dir;
  fs::path file = dir / "store.json";
  LogCapture log(true);
  TempFolder::write(file, "first");
  // Makes a temporary store whose constructor does the move. The braces matter: with parentheses
  // this line would declare a new variable called file.
  FileStore{file};
  TempFolder::write(file, "second");
  // The first suffix is already taken, so the second damaged file gets the next number and the
  // earlier evidence is kept.
  FileStore{file};
  EXPECT_EQ(TempFolder::read(dir / "store.json.damaged-1"), "first");
  EXPECT_EQ(TempFolder::read(dir / "store.json.damaged-2"), "second");
  EXPECT_TRUE(log.hasErrorContaining("moved to store.json.damaged-2"));
}

TEST(MemoryStore, RecordsWritesAndDeletesButNotUnchangedSets) {
  MemoryStore store;
  store.setInt("StartPolicy", 100);
  store.setInt("StartPolicy", 100);
  store.setInt("Level 2", 1);
  store.deleteKey("Level 2");
  store.deleteKey("never there");
  using W = MemoryStore::Write;
  // Five calls leave three records: the repeated value and the deletion of an absent key changed
  // nothing. A deletion is recorded as a write with no value.
  EXPECT_EQ(store.writes(),
            (std::vector<W>{{"StartPolicy", 100}, {"Level 2", 1}, {"Level 2", std::nullopt}}));
  EXPECT_EQ(store.values(), (StoreValues{{"StartPolicy", 100}}));
}

TEST(StoreFormat, WhatIsWrittenReadsBackTheSame) {
  // Covers the forms a key may take that need care in the text: an empty key, tabs and newlines, a
  // control character and characters beyond ASCII, along with both ends of the int range.
  const StoreValues values = {{"", 0},
                              {"StartPolicy", 100},
                              {"Level 2", 1},
                              {"tab\tnew\nline", -1},
                              {"\x01 control", 5},
                              {"ü ✓ 雪", INT_MAX},
                              {"min", INT_MIN}};
  StoreFileContents back = parseStoreFile(formatStoreFile(values));
  EXPECT_FALSE(back.error.has_value());
  EXPECT_EQ(back.values, values);
  EXPECT_EQ(parseStoreFile(formatStoreFile({})).values, StoreValues{});
  // An empty result could also come from a failed parse, so the absence of an error is checked
  // separately.
  EXPECT_FALSE(parseStoreFile(formatStoreFile({})).error.has_value());
}

TEST(StoreFormat, ReadsWhitespaceAndNumberFormsPeopleWrite) {
  StoreFileContents c = parseStoreFile(" \n{ \"a\" :-0 , \"b\":\t12 ,\"c\": 2147483647 }\n\n");
  // The message is evaluated only when the assertion fails, so error is not dereferenced while it
  // is empty.
  ASSERT_FALSE(c.error.has_value()) << c.error->message;
  EXPECT_EQ(c.values, (StoreValues{{"a", 0}, {"b", 12}, {"c", INT_MAX}}));
  // An exponent makes a JSON number a fraction, even when its value is whole.
  EXPECT_TRUE(parseStoreFile("{\"a\": 1e2}").error.has_value());
}

}  // namespace
}  // namespace hw
