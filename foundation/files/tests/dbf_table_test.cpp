/*
 * Builds small dBase tables in memory, writes them to a temporary folder and reads them back
 * through TDbfTable. DbfImage produces a well-formed file, and the tests then patch or cut its
 * bytes to see what Open refuses and what it reads. The fixture supplies the folder and a fixed
 * file name, so each Write replaces the table before it.
 */
#include "foundation/files/dbf_table.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/process/temp_dir.h"

namespace {

struct FieldSpec {
  const char* name;
  char type;
  int length;
};

// A dBase III file as bytes: header, descriptors, terminator, then records.
struct DbfImage {
  std::vector<FieldSpec> fields;
  std::vector<std::vector<std::string>> records;

  std::string Bytes() const {
    // The 1 is the deletion flag that precedes the fields of a record, which is why the first
    // field has offset 1.
    int recordLength = 1;
    for (const FieldSpec& f : fields) recordLength += f.length;
    // A 32-byte header, 32 bytes per field and the terminator: two fields give 97.
    const int headerLength = 32 + 32 * static_cast<int>(fields.size()) + 1;
    std::string out(32, '\0');
    out[0] = 3;
    PutU32(out, 4, static_cast<uint32_t>(records.size()));
    PutU16(out, 8, headerLength);
    PutU16(out, 10, recordLength);
    for (const FieldSpec& f : fields) {
      std::string d(32, '\0');
      // The name is copied without a check; it must stay within 10 characters to keep its NUL
      // before the type at byte 11.
      std::memcpy(d.data(), f.name, std::strlen(f.name));
      d[11] = f.type;
      // The length is stored in one byte, so a field can have at most 255.
      d[16] = static_cast<char>(f.length);
      out += d;
    }
    out += '\x0D';
    for (const auto& record : records) {
      // A blank flag marks the record as not deleted.
      out += ' ';
      for (size_t i = 0; i < fields.size(); ++i) {
        std::string value = record[i];
        // Pads a short value with blanks and cuts a long one, since records have a fixed width.
        value.resize(fields[i].length, ' ');
        out += value;
      }
    }
    out += '\x1A';
    return out;
  }

  static void PutU16(std::string& s, int at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  static void PutU32(std::string& s, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
};

// Records are 1 + 6 + 10 = 17 bytes. The codes ascend, which the LocateNumeric cases build on.
DbfImage Brokers() {
  return DbfImage{{{"CODE", 'N', 6}, {"Name", 'C', 10}},
                  {{"10", "alpha"}, {"20", "beta"}, {"30", "gamma"}}};
}

class DbfTableTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    const std::string path = (dir_ / "table.dbf").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }

  platform::ScopedTempDir temp_;
  // dir_ is initialised from temp_, so temp_ must be declared before it.
  std::filesystem::path dir_{temp_.path()};
};

TEST_F(DbfTableTest, ReadsFieldsAndRecords) {
  // The path string dies at the end of this statement, and Open takes no path, so the table has to
  // hold its own copy.
  TDbfTable table(Write(Brokers().Bytes()).c_str());
  ASSERT_TRUE(table.Open(false));
  EXPECT_TRUE(table.Open(false));
  ASSERT_EQ(table.GetFieldCount(), 2);
  ASSERT_EQ(table.GetRecordCount(), 3);
  EXPECT_EQ(table.GetFieldInfo(0)->offset, 1);
  EXPECT_EQ(table.GetFieldInfo(1)->offset, 7);
  EXPECT_EQ(table.GetFieldInfo(1)->type, 'C');
  EXPECT_EQ(table.GetFieldInfo(2), nullptr);

  for (const char* name : {"name", "NAME", "Name"}) EXPECT_EQ(table.FindField(name), 1) << name;
  // A name must match in full; a prefix finds nothing.
  EXPECT_EQ(table.FindField("NAM"), -1);
  EXPECT_EQ(table.GetFieldString("missing"), nullptr);

  EXPECT_EQ(table.GetCurrentRecord(), 0);
  // The value keeps the blanks that pad it to the field's width.
  EXPECT_STREQ(table.GetFieldString("name"), "alpha     ");
  ASSERT_TRUE(table.GoTo(2));
  EXPECT_STREQ(table.GetFieldString("code"), "30    ");
  EXPECT_FALSE(table.GoTo(3));
  EXPECT_FALSE(table.GoTo(-1));
  // The two refused moves leave the current record at 2.
  EXPECT_EQ(table.GetCurrentRecord(), 2);
  EXPECT_FALSE(table.GetField(2));

  table.Close();
  EXPECT_FALSE(table.IsOpen());
  EXPECT_FALSE(table.GoTo(0));
  ASSERT_TRUE(table.Open(true));
  // Opening again starts at the first record, not at the one current before Close.
  EXPECT_STREQ(table.GetFieldString("NAME"), "alpha     ");
}

TEST_F(DbfTableTest, RecordCountIsBoundedByHeaderAndFile) {
  DbfImage image{{{"N", 'N', 4}}, {}};
  for (int i = 0; i < 60; ++i) image.records.push_back({std::to_string(i)});
  std::string bytes = image.Bytes();
  // Without the marker, the added 3 bytes are the start of a 5-byte record. A claim of 100 must
  // therefore give the 60 whole records, while a smaller claim is taken as it is.
  bytes.pop_back();  // end-of-file marker
  bytes += " 60";    // a partial record

  struct Case {
    uint32_t claimed;
    int read;
  };
  for (const Case& c : {Case{100, 60}, Case{60, 60}, Case{5, 5}, Case{0, 0}}) {
    DbfImage::PutU32(bytes, 4, c.claimed);
    TDbfTable table(Write(bytes).c_str());
    ASSERT_TRUE(table.Open(false)) << c.claimed;
    EXPECT_EQ(table.GetRecordCount(), c.read) << c.claimed;
  }
}

TEST_F(DbfTableTest, LocateNumericFindsTheCoveringRecord) {
  TDbfTable table(Write(Brokers().Bytes()).c_str());
  ASSERT_TRUE(table.Open(false));
  struct Case {
    int key;
    int found;
    int current;  // record current afterwards, starting from record 1
  };
  // A record covers the keys from its own code up to the next record's: 15 lies between 10 and 20
  // and gives record 0. The last record has no next one, so 30 and 35 give -1. After a hit the
  // current record is the one following the match.
  const Case cases[] = {{15, 0, 1}, {10, 0, 1}, {25, 1, 2}, {30, -1, 1}, {35, -1, 1}, {5, -1, 0}};
  for (const Case& c : cases) {
    // The search moves the current record, so each case sets it afresh.
    ASSERT_TRUE(table.GoTo(1));
    EXPECT_EQ(table.LocateNumeric("Code", c.key), c.found) << c.key;
    EXPECT_EQ(table.GetCurrentRecord(), c.current) << c.key;
  }
  EXPECT_EQ(table.LocateNumeric("nothing", 15), -1);
}

TEST_F(DbfTableTest, RefusesHeadersThatDoNotDescribeTheFile) {
  const std::string good = Brokers().Bytes();
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Patches a copy, so each case has a single wrong value in an otherwise good file.
  auto with16 = [&](int at, int v) {
    std::string b = good;
    DbfImage::PutU16(b, at, v);
    return b;
  };
  // The good file is 149 bytes with 17-byte records. A record length of 12 cuts into the second
  // field, which fills bytes 7 to 16; a header for 200 fields claims 6433 bytes.
  const Case cases[] = {
      {"header below 33 bytes", with16(8, 20)},
      {"no field", with16(8, 33)},
      {"more than 256 fields", with16(8, 32 + 32 * 300 + 1)},
      {"header longer than the file", with16(8, 32 + 32 * 200 + 1)},
      {"record length 0", with16(10, 0)},
      {"field past the record", with16(10, 12)},
      {"truncated header", good.substr(0, 10)},
      {"descriptors cut short", good.substr(0, 60)},
  };
  for (const Case& c : cases) {
    TDbfTable table(Write(c.bytes).c_str());
    EXPECT_FALSE(table.Open(false)) << c.what;
    EXPECT_FALSE(table.IsOpen()) << c.what;
    // A refused file must leave no fields behind from a partly read header.
    EXPECT_EQ(table.GetFieldCount(), 0) << c.what;
    EXPECT_EQ(table.GetFieldString("code"), nullptr) << c.what;
  }

  TDbfTable missing((dir_ / "missing.dbf").string().c_str());
  EXPECT_FALSE(missing.Open(false));
}

// The table is only read: a missing one is not made, a read-only one is read.
TEST_F(DbfTableTest, OpeningNeitherCreatesNorNeedsToWrite) {
  const std::filesystem::path missingPath = dir_ / "missing.dbf";
  TDbfTable missing(missingPath.string().c_str());
  EXPECT_FALSE(missing.Open(true));
  EXPECT_FALSE(std::filesystem::exists(missingPath));

  const std::string path = Write(Brokers().Bytes());
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  TDbfTable readOnly(path.c_str());
  ASSERT_TRUE(readOnly.Open(true));
  EXPECT_EQ(readOnly.GetRecordCount(), 3);
  readOnly.Close();
  // Windows does not delete a read-only file, so the write permission is restored for the folder's
  // clean-up.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(DbfTableTest, AnyDamagedHeaderByteIsReadSafely) {
  const std::string good = Brokers().Bytes();
  // Covers the 97 header bytes: the fixed part, two descriptors and the terminator.
  for (size_t at = 0; at < 32 + 2 * 32 + 1; ++at) {
    for (int value : {0x00, 0x01, 0x21, 0x7F, 0xFF}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(value);
      TDbfTable table(Write(bytes).c_str());
      // Refusing the file is a good outcome too; the checks below apply to a table that opened.
      if (!table.Open(false)) continue;
      for (int r = 0; r < table.GetRecordCount(); ++r) {
        ASSERT_TRUE(table.GoTo(r));
        for (int f = 0; f < table.GetFieldCount(); ++f) {
          ASSERT_TRUE(table.GetField(f));
          ASSERT_LE(std::strlen(table.GetValue()), static_cast<size_t>(table.GetFieldInfo(f)->length));
        }
      }
      // The result is not checked, as a damaged header may give any; the call has to return
      // without a crash.
      table.LocateNumeric(table.GetFieldInfo(0)->name, 15);
    }
  }
}

}  // namespace
