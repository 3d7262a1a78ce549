/*
 * Checks how an order gets from PlaceOrder to an outside trading client. The first tests take the
 * pieces alone: command line, binary record, code conversion and typed keys. The OrderDriverTest
 * fixture then builds a client folder with its TRADING.INI, lets OrderDriver choose its route from
 * it, and reads the result back from the client's log, the recorded message boxes and the frame's
 * messages. The current folder, the message box responder and the input observer belong to the
 * whole process, so SetUp and TearDown must stay paired.
 */
#include <gtest/gtest.h>

#include "platform/testing/build_paths.h"
#include "platform/win/desktop/other_programs_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/input/driver.h"
#include "platform/testing/process/temp_dir.h"
#include "platform/win/desktop/desktop.h"
#include "platform/win/shell/dialogs.h"
#include "platform/win/process/threads.h"
#include "trading/orders/consign_order.h"
#include "trading/orders/input_script.h"
#include "trading/orders/library_order.h"
#include "trading/orders/order_driver.h"

namespace kxtest {
namespace {

namespace fs = std::filesystem;
using platform::testing::PumpUntil;

// Global because FrameProc is a plain callback and cannot reach the fixture. MakeFrameWindow
// empties it, so messages of an earlier test do not count.
std::vector<std::pair<UINT, WPARAM>> gFrameMessages;

// Records just key presses and the two flag messages. The window's creation messages stay out, so
// a test can compare the whole list exactly.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN || msg == kTradeFlagSet || msg == kTradeFlagClear) gFrameMessages.emplace_back(msg, wParam);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// One order and the exact line it must give. A side or openClose of -1 stands for unset and leaves
// its field empty; `direct` fills the field after the lots.
struct LineCase {
  const char* name;
  int route;
  const char* code;
  int side, openClose, lots;
  double price;
  bool direct;
  const char* expected;
};

// Route 1 prints 20150 as given, so BuildCommandLine does no scaling of its own. A price of 0
// leaves the field empty, and 2.9999999 counts as the whole number 3 instead of becoming 3.00.
TEST(ConsignOrderTest, CommandLineFields) {
  const LineCase cases[] = {
      {"confirmed buy", 3, "cu0901", 0, 0, 2, 201.5, false, "|1001|文华财经||cu0901||0|0|0|201.50|2|0|1312|4025|4026|"},
      {"whole price", 3, "cu0901", 1, 2, 1, 215, true, "|1001|文华财经||cu0901||1|2|0|215|1|1|1312|4025|4026|"},
      {"fraction", 3, "cu0901", 1, 1, 1, 3.5, false, "|1001|文华财经||cu0901||1|1|0|3.50|1|0|1312|4025|4026|"},
      {"near whole", 3, "cu0901", 0, 0, 1, 2.9999999, false, "|1001|文华财经||cu0901||0|0|0|3|1|0|1312|4025|4026|"},
      {"price 0", 3, "cu0901", 0, 0, 1, 0, false, "|1001|文华财经||cu0901||0|0|0||1|0|1312|4025|4026|"},
      {"gold, route 1", 1, "au0812", 0, 0, 1, 20150, false, "|1001|文华财经||au0812||0|0|0|20150|1|0|1312|4025|4026|"},
      {"unset side", 5, "SR0901", -1, -1, 4, 3000, false, "|1001|文华财经||SR0901||||0|3000|4|0|1312|4025|4026|"},
  };
  for (const LineCase& c : cases) {
    ConsignOrder order;
    order.SetCode(c.code);
    order.SetSide(c.side);
    order.SetOpenClose(c.openClose);
    order.SetLots(c.lots);
    order.SetPrice(c.price);
    order.SetDirect(c.direct);
    // The handle is just a number here: the line carries it in decimal, as 1312.
    const int length = order.BuildCommandLine(reinterpret_cast<HWND>(1312), c.route);
    EXPECT_STREQ(order.CommandLine(), c.expected) << c.name;
    // The returned length is in bytes without the terminator; the Chinese name in the line takes
    // more than one byte a character.
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << c.name;
  }
}

// A fractional price goes out with the instrument's decimals, never fewer
// than two.
TEST(ConsignOrderTest, FractionalPricesKeepTheInstrumentsDecimals) {
  const struct {
    double price;
    int decimals;
    const char* field;
  } cases[] = {
      {108.565, 3, "108.565"}, {100.005, 3, "100.005"}, {6.8523, 4, "6.8523"},
      {1.08505, 5, "1.08505"}, {201.5, 2, "201.50"},    {3.5, 0, "3.50"},
  };
  for (const auto& c : cases) {
    ConsignOrder order;
    order.SetCode("cu0901");
    order.SetLots(1);
    order.SetPrice(c.price);
    order.SetDecimals(c.decimals);
    order.BuildCommandLine(nullptr, 3);
    // The neighbouring fields are part of the search, as in "|0|108.565|1|", so a price with a
    // digit too many or too few is not found.
    EXPECT_NE(std::strstr(order.CommandLine(), (std::string("|0|") + c.field + "|1|").c_str()), nullptr)
        << order.CommandLine();
  }
}

// Both texts of free length are far too long at once. The returned length must be that of the cut
// line, and stay below kLineSize so that the terminator fits as well.
TEST(ConsignOrderTest, LongCodeStaysInsideTheLine) {
  ConsignOrder order;
  const std::string huge(500, 'x');
  order.SetCode(huge.c_str());
  order.SetClientValue(huge.c_str());
  const int length = order.BuildCommandLine(nullptr, 3);
  EXPECT_LT(length, ConsignOrder::kLineSize);
  EXPECT_EQ(std::strlen(order.CommandLine()), static_cast<size_t>(length));
}

// The test needs a tolerance: 2.9999999 passes as 3, and so does a product such as 201.5 * 100,
// while 3.5 is a real fraction.
TEST(ConsignOrderTest, WholePricesOfRouteOne) {
  EXPECT_TRUE(IsWholePrice(215));
  EXPECT_TRUE(IsWholePrice(2.9999999));
  EXPECT_TRUE(IsWholePrice(201.5 * 100.0));
  EXPECT_FALSE(IsWholePrice(3.5));
}

// Shortening needs class 2, no `keep` and more than two characters, so "a" passes unchanged. "SR
// 901" is refused although its blank is the very character that would be dropped: the check runs
// over the whole code first.
TEST(TradingCodeTest, ConversionTable) {
  struct Case {
    const char* raw;
    BYTE cls;
    bool keep;
    bool ok;
    const char* expected;
  } cases[] = {
      {"SR0901", 2, false, true, "SR901"}, {"SR0901", 2, true, true, "SR0901"}, {"SR0901", 1, false, true, "SR0901"},
      {"cu0901", 0, false, true, "cu0901"}, {"", 2, false, false, ""},          {"cu|901", 0, false, false, ""},
      {"cu\t901", 0, true, false, ""},      {"a", 2, false, true, "a"},             {"cu 901", 0, true, false, ""},
      {"SR 901", 2, false, false, ""},
  };
  for (const Case& c : cases) {
    // Left uninitialised on purpose of the check below: a refused code must still leave an empty
    // string, so the conversion has to clear the buffer itself.
    char out[kConsignCodeSize];
    EXPECT_EQ(ConvertTradingCode(c.raw, c.cls, c.keep, out), c.ok) << c.raw;
    EXPECT_STREQ(out, c.expected) << c.raw;
  }
  char out[kConsignCodeSize];
  // The read must stop at the seventh character by count, since no NUL ends it.
  const char seven[7] = {'A', 'B', 'C', 'D', 'E', 'F', 'G'};  // not terminated
  EXPECT_TRUE(ConvertTradingCode(seven, 0, true, out));
  EXPECT_STREQ(out, "ABCDEFG");
}

// The whole record is compared, so bytes that no field uses must be zero. After the price come
// lots, openClose and side, the reverse of PlaceOrder's order: here 3 lots, openClose 2 written as
// '4' and side 1 written as '2'.
TEST(EntrustRecordTest, ByteLayout) {
  const EntrustRecord record = MakeEntrustRecord("ru0905", "R1", 4210.5, 3, 2, 1, true);
  BYTE expected[kEntrustRecordSize] = {};
  std::memcpy(expected, "ru0905", 6);
  expected[22] = '3';
  // The record holds the price as a four-byte float. 4210.5 is exact in that type, so comparing
  // bytes is not upset by rounding.
  const float price = 4210.5f;
  std::memcpy(expected + 24, &price, 4);
  const int32_t lots = 3;
  std::memcpy(expected + 28, &lots, 4);
  expected[32] = '4';
  expected[34] = '2';
  expected[36] = '0';
  EXPECT_EQ(std::memcmp(record.bytes, expected, kEntrustRecordSize), 0);

  // Forty characters meet a field that ends at byte 21; byte 22 already belongs to the next one
  // and must keep its own value.
  const EntrustRecord direct = MakeEntrustRecord(std::string(40, 'z').c_str(), "X3", 1, 1, 0, 0, false);
  EXPECT_EQ(direct.bytes[21], 0);  // the code is cut, still terminated
  EXPECT_EQ(direct.bytes[22], '1');
  EXPECT_EQ(direct.bytes[32], '1');
  EXPECT_EQ(direct.bytes[34], '1');
  int32_t flag = 0;
  std::memcpy(&flag, direct.bytes + 48, 4);
  // With the last argument false the four bytes at 48 hold 1; in the first record, made with true,
  // they are zero.
  EXPECT_EQ(flag, 1);
}

// Letters and digits are sent as virtual key codes, which equal the upper case characters, so the
// case of "cu" is lost. A point becomes VK_DECIMAL only when the second argument is true;
// otherwise it is left out and "1.5" gives 1 and 5.
TEST(InputScriptTest, TypedKeys) {
  EXPECT_EQ(TypedKeys("cu0901", false), (std::vector<BYTE>{'C', 'U', '0', '9', '0', '1'}));
  EXPECT_EQ(TypedKeys("201.50", true), (std::vector<BYTE>{'2', '0', '1', VK_DECIMAL, '5', '0'}));
  EXPECT_EQ(TypedKeys("1.5", false), (std::vector<BYTE>{'1', '5'}));
}

// A driver over a client folder of its own: the tree is <tmp>/root with the
// program in bin (the current folder) and TRADING.INI in cfg.
class OrderDriverTest : public ::testing::Test {
 protected:
  // The tests name the client as "..\\client", which is resolved from the current folder, so bin
  // must be current before a driver or client is used.
  void SetUp() override {
    root = fs::path(folder.path());
    fs::create_directories(root / "bin");
    fs::create_directories(root / "CFG");
    fs::create_directories(root / "client");
    fs::current_path(root / "bin");
    // Answers each box at once and keeps its text; tests compare `boxes` to see both what was said
    // and that nothing else was.
    platform::SetMessageBoxResponder([this](const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // A client the test started may still be making its windows (a loaded
    // machine): wait for them, or it outlives the test with nothing to close it.
    // Every later instance must have ended first, or one started while the
    // first closes stays.
    auto count = [this](const char* prefix) {
      // rfind with position 0 matches at the start of the line only, and its result adds 0 or 1.
      size_t n = 0;
      for (const std::string& line : Log()) n += line.rfind(prefix, 0) == 0;
      return n;
    };
    // One client may still be running, so one "end" may be missing: after three starts at least
    // two ends must be logged.
    if (count("start ") > 0)
      PumpUntil([&] { return FindConsignClient() != nullptr && count("end") + 1 >= count("start "); }, 15000);
    // Posted, not sent, so the test does not wait inside the other process; the loop below waits
    // for the window to go, with a limit.
    if (HWND client = FindConsignClient()) PostMessageA(client, WM_CLOSE, 0, 0);
    PumpUntil([] { return FindConsignClient() == nullptr; }, 5000);
    platform::SetMessageBoxResponder({});
    // The tests' observers refer to a local `blocks` that is gone by now, so none may stay
    // installed.
    platform::SetBlockInputObserver({});
    // The environment passes to each client started later, which would otherwise inherit the
    // setting of one test.
    unsetenv("KX_TRADE_CLIENT");
    if (frameWindow) DestroyWindow(frameWindow);
    fs::current_path(root);
  }
  void Configure(int company, const char* exe0) {
    // Writes the file anew each time. A driver that has already settled on a route does not follow
    // the change, which several tests rely on.
    std::ofstream ini(root / "CFG" / "TRADING.INI", std::ios::trunc);
    ini << "[CONSIGN]\r\nCompany=" << company << "\r\nExe0=" << exe0 << "\r\n";
  }
  std::string ClientExe0() { return "..\\client\\kx_trade_client"; }
  void InstallLibrary(const char* built) {
    // Whichever build is chosen lands under the same name, so the settings need not change with
    // it.
    fs::copy_file(fs::path(kxbuild::kStandins) / built, root / "client" / "WENHUA.so",
                  fs::copy_options::overwrite_existing);
  }
  void InstallClient() {
    fs::copy_file(fs::path(kxbuild::kStandins) / "kx_trade_client", root / "client" / "kx_trade_client",
                  fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> Log() {
    // A log that does not exist yet gives no lines, so tests can poll before the client has
    // written anything. Each call reads the file again from the start.
    std::ifstream in(root / "client" / "trade_client.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // A window standing for the main frame, which records the keys and window
  // reports posted to it.
  HWND MakeFrameWindow() {
    gFrameMessages.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "KxOrderFrame";
    RegisterClassA(&wc);
    // The filter answers true for the two flag messages alone. The F12 of route 7 is posted within
    // this process.
    SetOtherProgramsFilter("KxOrderFrame", [](HWND, UINT msg, WPARAM) { return msg == kTradeFlagSet || msg == kTradeFlagClear; });
    frameWindow = CreateWindowExA(0, "KxOrderFrame", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    return frameWindow;
  }
  // Starts the client as the first order of a run does; its main window once it shows.
  HWND StartClient() {
    ConsignClient client;
    EXPECT_TRUE(client.Load());
    ConsignOrder order;
    order.SetCode("cu0901");
    // Goes round OrderDriver, so no driver has chosen a route yet. It leaves a "start" line in the
    // log, which is why tests take their starting position after this call.
    EXPECT_TRUE(order.Start(client, frameWindow, 3));
    PumpUntil([] { return FindConsignClient() != nullptr; }, 15000);
    // Null when no window showed in time; callers assert on it before using it.
    return FindConsignClient();
  }
  // The log's lines from `from` on.
  std::vector<std::string> LogFrom(size_t from) {
    std::vector<std::string> lines = Log();
    // `from` is limited to the number of lines, so a shorter log gives an empty list instead of an
    // erase past the end.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())));
    return lines;
  }
  // The last "pointer x y" the client saw, empty when none.
  static std::string LastPointer(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->rfind("pointer ", 0) == 0) return *it;
    return "";
  }
  static std::string At(const char* what, long x, long y) {
    return std::string(what) + " " + std::to_string(x) + " " + std::to_string(y);
  }
  static std::string Hex(const EntrustRecord& record) {
    std::ostringstream hex;
    // Two digits for each byte, so 5 becomes "05". Without the cast a BYTE would print as a
    // character.
    for (BYTE b : record.bytes) hex << std::hex << (b < 16 ? "0" : "") << static_cast<int>(b);
    return hex.str();
  }
  std::string ClientFolder() {
    char folderText[1024];
    // The library logs an absolute folder, so the relative one is expanded; this gives the right
    // answer only while bin is current.
    GetFullPathNameA("..\\client", sizeof folderText, folderText, nullptr);
    return folderText;
  }
  OrderDriverServices Services() {
    // The callbacks read the fixture's members at each call, so a test can change `code`, `cls` or
    // `decimals` between two orders of one driver. The driver must not outlive the fixture.
    // Instruments are ignored, and `sleep` returns at once so that the driver's pauses cost no
    // time.
    OrderDriverServices s;
    s.frame = [this] { return frameWindow; };
    s.tradeWindow = [this] { return tradeWindow; };
    s.setTradeWindow = [this](HWND w) { tradeWindow = w; };
    s.convert = [this](STKPTR, char (&out)[kConsignCodeSize], bool keep) {
      return ConvertTradingCode(code.c_str(), cls, keep, out);
    };
    s.quoteCode = [](STKPTR) { return "R1"; };
    s.decimalsOf = [this](STKPTR) { return decimals; };
    s.sleep = [](DWORD) {};
    return s;
  }

  platform::ScopedTempDir folder;
  fs::path root;
  std::vector<std::string> boxes;
  HWND tradeWindow = nullptr;
  HWND frameWindow = nullptr;
  // A class 2 code by default, so the result shows whether a route shortens it: SR901 or SR0901.
  std::string code = "SR0901";
  BYTE cls = 2;
  int decimals = 2;
};

// Company 0 is in the list too, although with valid lots it stays silent: the lots are checked
// before the route matters.
TEST_F(OrderDriverTest, LotsBelowOneAskForLotsOnEveryRoute) {
  for (int company : {0, 1, 2, 3, 4, 5, 6, 7}) {
    Configure(company, "");
    OrderDriver driver(Services());
    boxes.clear();
    EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 0, 10, true));
    EXPECT_EQ(boxes, std::vector<std::string>{"请先填写下单手数。  "}) << company;
  }
}

// Route 6 places nothing, yet it counts as chosen: the later change to Company 2, with a usable
// library in place, is not looked at. Only a new driver reads the settings again.
TEST_F(OrderDriverTest, RouteIsChosenOncePerRun) {
  Configure(6, "..\\client\\kx_trade_client");
  OrderDriver driver(Services());
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, true));
  EXPECT_EQ(driver.Route(), 6);
  InstallLibrary("WENHUA.so");
  Configure(2, "..\\client\\kx_trade_client");
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, true));
  EXPECT_EQ(driver.Route(), 6);
  EXPECT_TRUE(boxes.empty());  // route 6 is silent
  EXPECT_TRUE(Log().empty());

  Configure(0, "");
  OrderDriver none(Services());
  EXPECT_FALSE(none.PlaceOrder(STKPTR(), 0, 0, 1, 10, true));
  EXPECT_EQ(none.Route(), 0);
  EXPECT_TRUE(boxes.empty());
}

// A failed set-up leaves Route() at 0, so the next order reads TRADING.INI again. Each failure
// adds one box: one for the library, one for the empty Exe0 and two for the path that is too long.
TEST_F(OrderDriverTest, FailedSetUpIsReportedAndTriedAgain) {
  Configure(2, "..\\client\\kx_trade_client");
  InstallLibrary("WENHUA_NO_IS_OPEN.so");
  OrderDriver driver(Services());
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, true));
  EXPECT_EQ(driver.Route(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  Configure(3, "");  // Company set, Exe0 empty
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, true));
  EXPECT_EQ(driver.Route(), 0);
  EXPECT_EQ(boxes.size(), 2u);
  // Cut to what fits, this one would make the drive root the client's folder.
  for (int company : {2, 3}) {
    Configure(company, ("C:\\" + std::string(1100, 'x')).c_str());
    EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, true)) << company;
    EXPECT_EQ(driver.Route(), 0) << company;
  }
  EXPECT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes.back(), "无法使用交易设置中的下单程序，委托未发出。  ");
}

TEST_F(OrderDriverTest, LibraryRouteHandsTheRecordOver) {
  Configure(2, "..\\client\\kx_trade_client");
  InstallLibrary("WENHUA.so");
  OrderDriver driver(Services());
  // No process id file exists yet, so the order is refused with a message, and the single log line
  // checked further down shows that nothing was handed over.
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 1, 2, 3, 4210.5, false));
  EXPECT_EQ(boxes, std::vector<std::string>{"恒生交易程序没有启动，请先从主菜单“交易”中启动交易程序。  "});
  // The test's own process id is used because that process is sure to be running. The temporary
  // stream closes at the end of this statement, so the file is complete before the next order
  // reads it.
  std::ofstream(root / "client" / "trade_client.pid") << GetCurrentProcessId() << "\n";
  EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 1, 2, 3, 4210.5, false));
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 1u);
  // The same order in the record's argument order: 3 lots, openClose 2, side 1. The code is
  // shortened to SR901.
  const EntrustRecord record = MakeEntrustRecord("SR901", "R1", 4210.5, 3, 2, 1, false);
  std::ostringstream hex;
  for (BYTE b : record.bytes) hex << std::hex << (b < 16 ? "0" : "") << static_cast<int>(b);
  char folderText[1024];
  GetFullPathNameA("..\\client", sizeof folderText, folderText, nullptr);
  EXPECT_EQ(log[0], "entrust " + hex.str() + " 0 " + folderText);
}

TEST_F(OrderDriverTest, CommandLineRouteStartsTheClientOnce) {
  InstallClient();
  Configure(3, ClientExe0().c_str());
  code = "cu0901";
  cls = 0;
  OrderDriver driver(Services());
  EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 0, 0, 2, 3.5, false));
  ASSERT_TRUE(PumpUntil([&] { return !Log().empty(); }, 10000));
  // `confirm` is false, so the field after the 2 lots is 1. The 0 after it is the frame handle, as
  // this test makes no frame window.
  EXPECT_EQ(Log()[0], "start |1001|文华财经||cu0901||0|0|0|3.50|2|1|0|4025|4026|");
  EXPECT_TRUE(boxes.empty());
  // Company changed on disk: the route stays 3 and its price format with it.
  Configure(1, ClientExe0().c_str());
  EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 0, 0, 2, 3.5, false));
  ASSERT_TRUE(PumpUntil([&] { return Log().size() >= 2; }, 10000));
  EXPECT_EQ(Log()[1], "start |1001|文华财经||cu0901||0|0|0|3.50|2|1|0|4025|4026|");
}

// EURUSD's four decimals reach the client whole on the command line.
TEST_F(OrderDriverTest, CommandLineRouteHandsThePriceWithTheInstrumentsDecimals) {
  InstallClient();
  Configure(3, ClientExe0().c_str());
  code = "EURUSD";
  cls = 0;
  decimals = 4;
  OrderDriver driver(Services());
  EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 1, 0, 1, 1.0853, false));
  ASSERT_TRUE(PumpUntil([&] { return !Log().empty(); }, 10000));
  EXPECT_EQ(Log()[0], "start |1001|文华财经||EURUSD||1|0|0|1.0853|1|1|0|4025|4026|");
}

// Gold goes out a hundredfold: 201.505 gives 20150.5 and is refused, 201.5 gives 20150 and passes.
// This does not hold for each instrument of route 1, since SR901 at 4201 is sent unchanged in
// EachRoutePlacesOnceInTheRunningClient.
TEST_F(OrderDriverTest, RouteOneRefusesFractionalPrices) {
  InstallClient();
  Configure(1, ClientExe0().c_str());
  code = "au0812";
  cls = 0;
  OrderDriver driver(Services());
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 201.505, false));
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 201.5, false));
  ASSERT_TRUE(PumpUntil([&] { return !Log().empty(); }, 10000));
  // The first line of the log is the accepted order, so the refused one started no client.
  EXPECT_EQ(Log()[0], "start |1001|文华财经||au0812||0|0|0|20150|1|1|0|4025|4026|");
}

TEST_F(OrderDriverTest, BadCodesAndClientsAreRefused) {
  InstallClient();
  Configure(5, ClientExe0().c_str());
  code = "cu|901";
  OrderDriver driver(Services());
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, false));
  EXPECT_EQ(boxes, std::vector<std::string>{"不支持此商品。  "});
  // A client program that is not there: reported, not placed.
  Configure(3, "..\\client\\missing");
  // A new driver, so that the changed settings are read whatever the first one has chosen.
  OrderDriver missing(Services());
  code = "cu0901";
  boxes.clear();
  EXPECT_FALSE(missing.PlaceOrder(STKPTR(), 0, 0, 1, 10, false));
  EXPECT_EQ(boxes.size(), 1u);
}

// The last two digits of cu0988 are 88, no month, so the order is refused before anything is sent.
TEST_F(OrderDriverTest, RouteSevenRefusesMonthsAboveTwelveAndWithoutClientPostsF12) {
  Configure(7, ClientExe0().c_str());
  MakeFrameWindow();
  std::vector<BOOL> blocks;
  platform::SetBlockInputObserver([&](BOOL block) { blocks.push_back(block); });
  code = "cu0988";
  cls = 0;
  OrderDriver driver(Services());
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, true));
  EXPECT_EQ(boxes, std::vector<std::string>{"不支持此商品。  "});
  boxes.clear();
  code = "IFLX";  // ends in two letters: accepted; no client runs
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 10, true));
  EXPECT_TRUE(boxes.empty());
  const std::pair<UINT, WPARAM> f12{WM_KEYDOWN, VK_F12};
  // The list must equal exactly one F12, so the refused order before it may not have posted one as
  // well.
  EXPECT_TRUE(PumpUntil([&] { return gFrameMessages == std::vector{f12}; }, 5000));
  EXPECT_TRUE(blocks.empty()) << "no input blocked";
}

// Each route against a running client, the order to be confirmed there: the
// order reaches the client once with the route's fields, and the pointer ends
// where the user confirms it (route 1 clicks the client's title bar, which
// our desktop hands on only to a window brought forward: its pointer is left out).
TEST_F(OrderDriverTest, EachRoutePlacesOnceInTheRunningClient) {
  InstallClient();
  InstallLibrary("WENHUA.so");
  // StartClient loads its program from these settings, so they must be written first; the loop
  // below then sets each route in turn.
  Configure(3, ClientExe0().c_str());
  MakeFrameWindow();
  const HWND client = StartClient();
  ASSERT_NE(client, nullptr);
  RECT r{};
  ASSERT_TRUE(GetWindowRect(client, &r));
  // Border and caption are added to the window's corner to get the origin from which the routes'
  // pointer positions are counted.
  const long x = r.left + GetSystemMetrics(SM_CXBORDER);
  const long y = r.top + GetSystemMetrics(SM_CYCAPTION);
  const std::string frame = std::to_string(reinterpret_cast<intptr_t>(frameWindow));
  // The line expected on routes 1, 3 and 5. `confirm` is true, so the field after the lots is 0.
  // Route 5 alone keeps the full code SR0901.
  auto line = [&](const char* code) { return "start |1001|文华财经||" + std::string(code) + "||0|0|0|4201|2|0|" + frame + "|4025|4026|"; };
  const std::string record = "entrust " + Hex(MakeEntrustRecord("SR901", "R1", 4201, 2, 0, 0, true)) + " 0 " + ClientFolder();
  struct Case {
    int route;
    std::string placed;
    std::string pointer;
    bool f2First;
  } cases[] = {
      {1, line("SR901"), "", false},
      {2, record, At("pointer", x + 372, y + 244), false},
      {3, line("SR901"), At("pointer", x + 363, y + 139), true},
      {4, record, At("pointer", x + 345, y + 200), false},
      {5, line("SR0901"), At("pointer", x + 363, y + 139), true},
  };
  for (const Case& c : cases) {
    Configure(c.route, ClientExe0().c_str());
    OrderDriver driver(Services());
    // Taken before the order, so lines of earlier routes do not count.
    const size_t from = Log().size();
    EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 0, 0, 2, 4201, true)) << c.route;
    // A client started with the order while one runs records its start and its "end".
    const bool started = c.placed.rfind("start ", 0) == 0;
    // For a command line order the "end" is looked for from the placed line on, so that of an
    // earlier client does not serve. The empty pointer of route 1 means that no pointer line may
    // have come at all.
    EXPECT_TRUE(PumpUntil(
        [&] {
          const std::vector<std::string> lines = LogFrom(from);
          const auto placed = std::find(lines.begin(), lines.end(), c.placed);
          return placed != lines.end() && (!started || std::find(placed, lines.end(), "end") != lines.end()) &&
                 LastPointer(lines) == c.pointer;
        },
        10000))
        << c.route;
    const std::vector<std::string> lines = LogFrom(from);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), c.placed), 1) << c.route;
    EXPECT_EQ(LastPointer(lines), c.pointer) << c.route;
    const auto placed = std::find(lines.begin(), lines.end(), c.placed);
    // Key 113 is F2. The search stops at the order's own line, so an F2 pressed after it counts as
    // not found; and when one is found, a line surely follows it for std::next.
    const auto f2 = std::find(lines.begin(), placed, "key down 113");
    EXPECT_EQ(f2 != placed, c.f2First) << c.route << ": F2 before the order";
    if (f2 != placed) EXPECT_EQ(*std::next(f2), "key up 113") << c.route;
    EXPECT_TRUE(boxes.empty()) << c.route;
  }
}

// The keys pressed among `lines`, in order, and whether every one is up again.
struct Keys {
  std::vector<int> down;
  bool released = true;
};
// Replays the log's key lines: a press is added to `held`, a release takes out every entry of that
// key. Lines without keys give an empty list that counts as released.
Keys KeysIn(const std::vector<std::string>& lines) {
  Keys keys;
  std::vector<int> held;
  for (const std::string& line : lines) {
    const bool down = line.rfind("key down ", 0) == 0;
    if (!down && line.rfind("key up ", 0) != 0) continue;
    // 9 and 7 are the lengths of "key down " and "key up ", so atoi starts at the number.
    const int key = std::atoi(line.c_str() + (down ? 9 : 7));
    if (down) {
      keys.down.push_back(key);
      held.push_back(key);
    } else {
      held.erase(std::remove(held.begin(), held.end(), key), held.end());
    }
  }
  keys.released = held.empty();
  return keys;
}

TEST_F(OrderDriverTest, RouteSevenTypesTheOrderIntoTheClientsDialog) {
  InstallClient();
  Configure(7, ClientExe0().c_str());
  ASSERT_NE(StartClient(), nullptr);
  // The dialog is a window of its own; the click positions below are counted from its corner, not
  // from the client's main window.
  const HWND dialog = FindWindowA("KxTradeClient", "委托下单");
  ASSERT_NE(dialog, nullptr);
  RECT d{};
  ASSERT_TRUE(GetWindowRect(dialog, &d));
  const long x = d.left + GetSystemMetrics(SM_CXBORDER);
  const long y = d.top + GetSystemMetrics(SM_CYCAPTION);
  std::vector<BOOL> blocks;
  platform::SetBlockInputObserver([&](BOOL block) { blocks.push_back(block); });
  code = "cu0901";
  cls = 0;
  OrderDriver driver(Services());
  const size_t from = Log().size();
  // Sell, close today, 3 lots at 201.5; confirm is not consulted.
  EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 1, 2, 3, 201.5, false));
  const std::string pointer = At("pointer", x + 428, y + 83);
  EXPECT_TRUE(PumpUntil([&] { return LastPointer(LogFrom(from)) == pointer; }, 10000));
  const std::vector<std::string> lines = LogFrom(from);
  std::vector<std::string> clicks;
  for (const std::string& l : lines)
    if (l.rfind("click ", 0) == 0) clicks.push_back(l);
  // The first click is measured from the window's outer corner, the other four from the origin
  // below the caption. Their order matters as well as their places.
  EXPECT_EQ(clicks, (std::vector<std::string>{At("click", d.left + 45, d.top + 5), At("click", x + 91, y + 55),
                                               At("click", x + 165, y + 132), At("click", x + 30, y + 87),
                                               At("click", x + 94, y + 129)}));
  const Keys keys = KeysIn(lines);
  // DELETE comes before the code, then the 3 lots, TAB and the price, typed as 201.50 with the two
  // decimals of the fixture.
  EXPECT_EQ(keys.down, (std::vector<int>{VK_DELETE, 'C', 'U', '0', '9', '0', '1', '3', VK_TAB, '2', '0', '1',
                                         VK_DECIMAL, '5', '0'}));
  EXPECT_TRUE(keys.released);
  // Input is blocked once and given back once, in that order; a missing FALSE would leave the user
  // locked out.
  EXPECT_EQ(blocks, (std::vector<BOOL>{TRUE, FALSE}));
  EXPECT_TRUE(boxes.empty());

  // A price of four decimals is typed with all four.
  decimals = 4;
  const size_t second = Log().size();
  EXPECT_TRUE(driver.PlaceOrder(STKPTR(), 1, 2, 3, 6.8523, false));
  EXPECT_TRUE(PumpUntil([&] { return LastPointer(LogFrom(second)) == pointer; }, 10000));
  const std::vector<int> typed = KeysIn(LogFrom(second)).down;
  const std::vector<int> price = {VK_TAB, '6', VK_DECIMAL, '8', '5', '2', '3'};
  // Only the end of the typed keys is compared. This check keeps the iterator below from going
  // before the first key.
  ASSERT_GE(typed.size(), price.size());
  EXPECT_EQ(std::vector<int>(typed.end() - static_cast<std::ptrdiff_t>(price.size()), typed.end()), price);
}

TEST_F(OrderDriverTest, RouteSevenWithoutTheOrderDialogSaysSoAndReleasesEverything) {
  InstallClient();
  Configure(7, ClientExe0().c_str());
  // Must be set before StartClient, since the client gets its environment when it starts.
  setenv("KX_TRADE_CLIENT", "no-dialog", 1);
  ASSERT_NE(StartClient(), nullptr);
  std::vector<BOOL> blocks;
  platform::SetBlockInputObserver([&](BOOL block) { blocks.push_back(block); });
  code = "cu0901";
  cls = 0;
  OrderDriver driver(Services());
  const size_t from = Log().size();
  EXPECT_FALSE(driver.PlaceOrder(STKPTR(), 0, 0, 1, 201.5, true));
  EXPECT_EQ(boxes, std::vector<std::string>{"无法确定下单窗口位置，操作失败。  "});
  // The block is lifted on the failing path too.
  EXPECT_EQ(blocks, (std::vector<BOOL>{TRUE, FALSE}));
  // The opening script reached the client: F2, ALT 6 5, TAB, LEFT, every key released.
  const std::vector<int> script{VK_F2, VK_MENU, '6', '5', VK_TAB, VK_LEFT};
  EXPECT_TRUE(PumpUntil([&] { return KeysIn(LogFrom(from)).released && KeysIn(LogFrom(from)).down == script; }, 10000));
  // Repeats the comparison so that a failure prints both key lists; the wait above reports only
  // that it timed out.
  EXPECT_EQ(KeysIn(LogFrom(from)).down, script);
}

}  // namespace
}  // namespace kxtest
