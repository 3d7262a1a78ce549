// AnsiString, string lists and INI files.
#include <gtest/gtest.h>

#include "platform/testing/process/sync_log.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/vcl/controls/tests/vcl_test_support.h"
#include "platform/vcl/vcl.h"

namespace {

// Positions count bytes, not characters. Each of the two Chinese characters takes two bytes, so
// the length is 2 * 2 + 3 = 7 and 'a' stands at 5. Indexing throws at 0 and at 8, the first
// positions outside 1..7.
TEST(VclAnsiString, PositionsAreOneBasedAndClipped) {
  AnsiString s("连接abc");
  EXPECT_EQ(s.Length(), 7);
  EXPECT_EQ(s[5], 'a');
  EXPECT_THROW(s[0], ERangeError);
  EXPECT_THROW(s[8], ERangeError);
  EXPECT_EQ(s.SubString(5, 2), "ab");
  // SubString clips where indexing throws: 100 bytes asked from position 6 of 7 give the two that
  // are left.
  EXPECT_EQ(s.SubString(6, 100), "bc");
  // The range covers positions 0, 1 and 2. Position 0 holds nothing, so two bytes remain, which
  // make one whole character; moving the start to 1 and keeping the count of 3 would split the
  // next one.
  EXPECT_EQ(s.SubString(0, 3), "连");
  EXPECT_EQ(s.SubString(9, 1), "");
  EXPECT_EQ(s.Pos("abc"), 5);
  EXPECT_EQ(s.Pos("x"), 0);
  // An empty text counts as not found, so 0 is the answer for it too.
  EXPECT_EQ(s.Pos(""), 0);
  EXPECT_EQ(AnsiString("abcd").Delete(2, 2), "ad");
  // The new text goes before the byte at position 2: "a" + "bc" + "d".
  EXPECT_EQ(AnsiString("ad").Insert("bc", 2), "abcd");
}

TEST(VclAnsiString, TrimAndCaseLeaveDoubleByteCharactersAlone) {
  EXPECT_EQ(AnsiString(" \t服务器 \r\n").Trim(), "服务器");
  EXPECT_EQ(AnsiString("  a ").TrimLeft(), "a ");
  EXPECT_EQ(AnsiString("  a ").TrimRight(), "  a");
  // The trail bytes of "乤" (0x81 'a') and "僙" (0x83 'Z') look like letters.
  EXPECT_EQ(AnsiString("ab乤z").UpperCase(), "AB乤Z");
  // Changing case byte by byte would turn the trail byte 'Z' into 'z' and so make a different
  // character.
  EXPECT_EQ(AnsiString("AB僙Z").LowerCase(), "ab僙z");
}

// The value -7 marks a refused text, and no case holds -7 as a real number. Leading blanks, a sign
// and the hex prefixes "$" and "0x" are accepted; an empty text, trailing characters and even a
// trailing blank are not. 2147483648 is one above the largest int and fails instead of wrapping,
// while -2147483648 still fits.
TEST(VclAnsiString, NumbersConvertOrFail) {
  struct Case {
    const char* text;
    int value;  // ToIntDef(-7)
  };
  const Case cases[] = {
      {"13130", 13130}, {"  -42", -42},  {"+5", 5},       {"$FF", 255},          {"0x10", 16},
      {"", -7},         {"12a", -7},     {"12 ", -7},     {"2147483648", -7},    {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiString(c.text).ToIntDef(-7), c.value) << c.text;
  EXPECT_THROW(AnsiString("x").ToInt(), EConvertError);
  EXPECT_DOUBLE_EQ(AnsiString(" 3.25 ").ToDouble(), 3.25);
  EXPECT_THROW(AnsiString("3,25").ToDouble(), EConvertError);
  EXPECT_EQ(IntToStr(-12), "-12");
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(2.0), "2");
}

TEST(VclAnsiString, FormatsAndCompares) {
  AnsiString s;
  // printf returns the new length: 7 letters and 1 digit. cat_sprintf below appends to that text,
  // and its %05.1f pads 2.5 to five characters, "002.5".
  EXPECT_EQ(s.printf("%s%d", "svraddr", 3), 8);
  EXPECT_EQ(s, "svraddr3");
  EXPECT_EQ(s.cat_sprintf("=%05.1f", 2.5), "svraddr3=002.5");
  EXPECT_LT(AnsiString("abc"), AnsiString("abd"));
  EXPECT_EQ(AnsiString("a") + "b" + AnsiString('c'), "abc");
  EXPECT_TRUE(SameText("Server", "SERVER"));
}

TEST(VclStringList, SortedListsPlaceAndFindTexts) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "fig", "apple"}) list.Add(s);
  // Duplicates has not been set yet, and by default a sorted list drops a repeated text silently.
  EXPECT_EQ(list.CommaText(), "Apple,fig,pear");  // "apple" is a duplicate without regard to case
  list.Duplicates = dupAccept;
  list.Add("fig");
  EXPECT_EQ(list.Count(), 4);
  list.Duplicates = dupError;
  // The refused text must leave the list as it was: Apple, fig, fig, pear. The checks below rely
  // on these four positions.
  EXPECT_THROW(list.Add("PEAR"), EStringListError);
  int index = -1;
  EXPECT_FALSE(list.Find("banana", &index));
  // When Find fails, the index is the place where the text would go: "banana" sorts after Apple at
  // 0 and before fig at 1.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(list.IndexOf("PEAR"), 3);
  // A sorted list chooses positions itself, so inserting at a given index throws, as it could
  // break the order.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  EXPECT_THROW(list.Strings(4), EStringListError);
}

TEST(VclStringList, TextCommaTextAndValuesRoundTrip) {
  TStringList list;
  // Both line endings are accepted, and so is a last line without one. Text() later ends every
  // line with \r\n, the last one included.
  list.SetText("a=1\r\nb=2\nlast");
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Values("B"), "2");
  EXPECT_EQ(list.Names(0), "a");
  // Setting an empty value removes the whole line, and setting an unknown name appends one. That
  // is why "a" is gone from the text below and "c" comes last.
  list.SetValue("a", "");
  list.SetValue("c", "3");
  EXPECT_EQ(list.Text(), "b=2\r\nlast\r\nc=3\r\n");
  // The blank after a comma is skipped, and a doubled quote inside quotes stands for one. The two
  // commas at the end make two empty items, hence five in all.
  list.SetCommaText("one, \"two words\",\"say \"\"hi\"\"\",,");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list[1], "two words");
  EXPECT_EQ(list[2], "say \"hi\"");
  EXPECT_EQ(list.CommaText(), "one,\"two words\",\"say \"\"hi\"\"\",\"\",\"\"");
  int changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  // Changes between BeginUpdate and EndUpdate are reported once, at the end, so an addition and a
  // deletion count as one.
  list.BeginUpdate();
  list.Add("x");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
}

TEST(VclStringList, FilesKeepTheirBytes) {
  platform::ScopedTempDir dir;
  TStringList list;
  list.Add("服务器");
  // An empty line in the middle must survive saving and loading, or the count would drop to 2.
  list.Add("");
  list.Add("end");
  ASSERT_TRUE(list.SaveToFile(".\\LIST.TXT"));
  TStringList back;
  // The file was saved as LIST.TXT, so this also checks that file names match without regard to
  // case.
  ASSERT_TRUE(back.LoadFromFile(".\\list.txt"));
  EXPECT_EQ(back.Text(), list.Text());
  EXPECT_FALSE(back.LoadFromFile(".\\missing.txt"));
  // A failed load keeps the lines that were there before.
  EXPECT_EQ(back.Count(), 3);
}

TEST(VclIniFile, ReadsWhatItWritesWithDefaultsForTheRest) {
  platform::ScopedTempDir dir;
  TIniFile ini(".\\server.ini");
  EXPECT_FALSE(ini.SectionExists("RIGHT"));
  EXPECT_TRUE(ini.WriteString("RIGHT", "company0", "电信一"));
  EXPECT_TRUE(ini.WriteInteger("RIGHT", "svrport0", 13130));
  EXPECT_TRUE(ini.WriteBool("Server", "SavePass", false));
  EXPECT_TRUE(ini.WriteString("Server", "Port", "$1F"));
  EXPECT_EQ(ini.ReadString("right", "COMPANY0", "x"), "电信一");
  EXPECT_EQ(ini.ReadString("RIGHT", "svraddr0", "none"), "none");
  EXPECT_EQ(ini.ReadInteger("RIGHT", "svrport0", 0), 13130);
  // A value that is not a number gives the default, as a missing key does.
  EXPECT_EQ(ini.ReadInteger("RIGHT", "company0", -1), -1);
  // The "$" prefix means hex here as well: 1 * 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("Server", "Port", 0), 31);
  EXPECT_FALSE(ini.ReadBool("Server", "SavePass", true));
  EXPECT_TRUE(ini.ReadBool("Server", "missing", true));
  EXPECT_TRUE(ini.ValueExists("RIGHT", "svrport0"));

  TStringList names;
  ini.ReadSections(&names);
  EXPECT_EQ(names.CommaText(), "RIGHT,Server");
  ini.ReadSection("RIGHT", &names);
  // Each read replaces the contents of the list; otherwise the section names read above would
  // still be in it.
  EXPECT_EQ(names.CommaText(), "company0,svrport0");
  ini.ReadSectionValues("RIGHT", &names);
  EXPECT_EQ(names.Values("svrport0"), "13130");

  ini.DeleteKey("RIGHT", "company0");
  EXPECT_FALSE(ini.ValueExists("RIGHT", "company0"));
  ini.EraseSection("RIGHT");
  EXPECT_FALSE(ini.SectionExists("RIGHT"));
  // The Windows function sees the same file under another spelling of its name. It returns 0 and
  // not the default 9, which shows that false is stored as a number.
  EXPECT_EQ(GetPrivateProfileIntA("Server", "SavePass", 9, ".\\SERVER.INI"), 0u);
}

TEST(VclIniFile, LongValuesAreReadWhole) {
  platform::ScopedTempDir dir;
  TIniFile ini(".\\big.ini");
  // The length is far beyond a small fixed buffer, so a reader that stopped at the end of one
  // would return a shorter text.
  std::string value(5000, 'v');
  EXPECT_TRUE(ini.WriteString("S", "k", value.c_str()));
  EXPECT_EQ(ini.ReadString("S", "k", "").Length(), 5000);
}

// Held writes reach the file together, in one replacement of it, over what
// it holds by then.
TEST(VclIniFile, MemIniFileWritesAllAtOnce) {
  platform::ScopedTempDir dir;
  TIniFile now(".\\setting.ini");
  EXPECT_TRUE(now.WriteString("Other", "kept", "1"));
  // Both objects work on one file, whose name is spelled differently here: one writes at once, the
  // other holds its writes back.
  TMemIniFile held(".\\SETTING.INI");
  EXPECT_TRUE(held.WriteString("A", "x", "一"));
  EXPECT_TRUE(held.WriteInteger("B", "y", -3));
  // The later write to the same key wins, so the file gets this value.
  EXPECT_TRUE(held.WriteString("A", "x", "二"));
  // An empty key and a value with a line break are refused at once. A line break would split the
  // entry into two lines of the file.
  EXPECT_FALSE(held.WriteString("A", "", "v"));
  EXPECT_FALSE(held.WriteString("A", "z", "two\nlines"));
  EXPECT_FALSE(now.ValueExists("A", "x"));
  // This key is written after the held changes were made. UpdateFile must add its changes to the
  // file as it is now, or the key would be lost.
  EXPECT_TRUE(now.WriteString("Other", "later", "2"));

  platform::SyncLog log;
  ASSERT_TRUE(held.UpdateFile());
  EXPECT_EQ(log.FilesSynced(), 1);
  EXPECT_EQ(now.ReadString("A", "x", ""), "二");
  EXPECT_EQ(now.ReadInteger("B", "y", 0), -3);
  EXPECT_EQ(now.ReadString("Other", "later", ""), "2");
  // The first update used up the held writes, so this one succeeds without syncing a file and the
  // count stays at 1.
  EXPECT_TRUE(held.UpdateFile()) << "nothing left to write";
  EXPECT_EQ(log.FilesSynced(), 1);
}

}  // namespace
