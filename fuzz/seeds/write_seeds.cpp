// Writes the fuzz targets' seed corpus from the test server's answers: every
// request kind of the reply target's choices asked of a data server over the
// generated universe, and real-time bodies of the feed's record layouts,
// plain and compressed both ways. Long bodies are cut so the corpus stays
// small, but for the rankings, whose last part writes the ranking file. The
// page-file target gets a page of every version the reader takes: the current
// one from the page writer, the older ones from the page tests' fixtures. The
// file targets get the files the program writes (file_seeds.h), the
// market-file target the universe's market files. Run by hand
// when the answers or the file formats change:
//
//   build/fuzz/seeds/kestrix-fuzz-seeds fuzz/corpus
//
// The request client runs on a thread of its own: its sockets then need no
// window, and it reads the answers blocking.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "feed/link/normal_clnt.h"
#include "feed/realtime/realtime_records.h"
#include "feed/requests/request_kinds.h"
#include "fuzz/page_input.h"
#include "fuzz/fuzz_tree.h"
#include "fuzz/reply_input.h"
#include "fuzz/seeds/file_seeds.h"
#include "shell/page/file_writer.h"
#include "tools/testserver/data_answers.h"
#include "tools/testserver/login_server.h"
#include "tools/testserver/realtime_feed.h"
#include "tools/testserver/reply_parts.h"
#include "tools/testserver/server.h"
#include "tools/testserver/universe.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMaxSeedBody = 1200;
constexpr size_t kMaxSeedParts = 3;
constexpr int kMaxAnswerParts = 64;
constexpr DWORD kAnswerWaitMs = 1500;
// The reply target's length limit (fuzz/run.sh): two whole parts of the
// largest body.
constexpr size_t kReplyInputLimit = 2 + 2 * (fuzzinput::kPartHeadSize + 65535);
// The choices of reply_input.h that ask for a ranking.
constexpr int kRankingToFileChoice = 4;
constexpr int kRankingFastChangeChoice = 5;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void PutWord(Bytes& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// One request's choice and the parts of its answer, whole.
struct Answer {
  int choice = 0;
  std::vector<AnsweredPart> parts;
};

// The reply target's input of an answer: the choice twice, then the parts.
// A ranking answer is kept whole while it fits the target's limit (its last
// part writes the ranking file); other answers are cut.
Bytes ReplySeed(const Answer& answer) {
  const bool whole = answer.choice == kRankingToFileChoice || answer.choice == kRankingFastChangeChoice;
  Bytes seed{static_cast<uint8_t>(answer.choice), static_cast<uint8_t>(answer.choice)};
  for (size_t i = 0; i < answer.parts.size() && (whole || i < kMaxSeedParts); ++i) {
    const AnsweredPart& part = answer.parts[i];
    const size_t length = whole ? part.body.size() : std::min(part.body.size(), kMaxSeedBody);
    if (whole && seed.size() + fuzzinput::kPartHeadSize + length > kReplyInputLimit) break;
    seed.push_back(part.head.type);
    PutWord(seed, part.head.partCount);
    PutWord(seed, part.head.partIndex);
    PutWord(seed, static_cast<unsigned>(length));
    seed.insert(seed.end(), part.body.begin(), part.body.begin() + static_cast<std::ptrdiff_t>(length));
  }
  return seed;
}

// The whole answer to one request.
Answer Ask(TNormalClnt& link, int choice, const std::string& code) {
  Answer answer;
  answer.choice = choice;
  REQINFO request = fuzzinput::AwaitedRequest(choice, code.c_str());
  if (SendRequest(link, request) < 0) return answer;
  for (int parts = 0; parts < kMaxAnswerParts; ++parts) {
    if (link.ReadHeaderBlocking() != 1 || link.ReadBodyBlocking() < 0) break;
    const INFOHEAD& head = link.Head();
    answer.parts.push_back({head, Bytes(link.Body(), link.Body() + link.BodyLength())});
    if (head.partIndex + 1 >= head.partCount) break;
  }
  return answer;
}

// Every choice's answer from a data server over the universe.
std::vector<Answer> AskEveryChoice(const testserver::Universe& universe) {
  testserver::Server server;
  testserver::DataOptions options;
  options.compression = testserver::Compression::kNone;
  options.newsItems = 5;
  testserver::DataService data(universe, options);
  testserver::LoginService login{testserver::LoginOptions()};
  data.Install(server);
  login.Install(server);
  std::vector<Answer> answers;
  if (!server.Start(0)) return answers;
  std::thread asker([&] {
    TNormalClnt link;
    link.SetBlockingReadTimeout(kAnswerWaitMs);
    if (!link.Create() || !link.Connect("127.0.0.1", server.port())) return;
    const std::string& code = universe.markets()[0].instruments[0].code;
    for (int choice = 0; choice < fuzzinput::kAwaitedChoices; ++choice) {
      Answer answer = Ask(link, choice, code);
      if (!answer.parts.empty()) answers.push_back(std::move(answer));
    }
    link.Close();
  });
  asker.join();
  server.Stop();
  return answers;
}

int WriteReplySeeds(const std::string& folder, const std::vector<Answer>& answers) {
  int written = 0;
  for (const Answer& answer : answers) {
    if (WriteSeed(folder + "/reply-" + std::to_string(answer.choice), ReplySeed(answer))) ++written;
  }
  return written;
}

Bytes Record() { return Bytes(kRealtimeRecordSize, 0); }

int WriteRealtimeSeeds(const std::string& folder, const testserver::Universe& universe) {
  const int markets = static_cast<int>(universe.markets().size());
  std::vector<Bytes> bodies;
  Bytes quotes;
  for (int m = 0; m < markets && m < 4; ++m) {
    const testserver::Instrument& first = universe.markets()[static_cast<size_t>(m)].instruments[0];
    const Bytes r = testserver::RealtimeFeed::QuoteRecord(static_cast<uint8_t>(m), first.code, 3000 + m, 10.0f + m);
    quotes.insert(quotes.end(), r.begin(), r.end());
  }
  bodies.push_back(quotes);
  Bytes clock = Record();
  clock[2] = 0x9B;  // minute 1435, then 5: the date rolls
  clock[3] = 0x05;
  Bytes early = Record();
  early[2] = 5;
  bodies.push_back(clock + early);
  Bytes news = Record();
  news[0] = static_cast<uint8_t>(markets + 1);
  news[1] = 2;
  news[2] = 9;
  std::memcpy(news.data() + 10, "headline", 8);
  Bytes waiting = Record();
  waiting[0] = static_cast<uint8_t>(markets + 2);
  bodies.push_back(news + waiting);
  Bytes advice = Record();
  advice[0] = 0;
  advice[2] = static_cast<uint8_t>(kAdviceIndexBase & 0xFF);
  advice[3] = static_cast<uint8_t>(kAdviceIndexBase >> 8);
  advice[6] = 1;
  bodies.push_back(advice);

  int written = 0;
  for (size_t i = 0; i < bodies.size(); ++i) {
    const Bytes head{0, 0, fuzzinput::kRealtimeRaw};
    if (WriteSeed(folder + "/plain-" + std::to_string(i), head + bodies[i])) ++written;
  }
  int n = 0;
  for (testserver::Compression compression : {testserver::Compression::kLzw, testserver::Compression::kZlib}) {
    const Bytes head{0, 0, fuzzinput::kRealtimeCompressed};
    const Bytes body = testserver::MakeReply(kMsgRealtimeQuotes, quotes, compression).front().body;
    if (WriteSeed(folder + "/packed-" + std::to_string(n++), head + body)) ++written;
  }
  return written;
}

std::unique_ptr<PageFileNode> PageCell(int split, float ratio, short kind, int instrument) {
  auto node = std::make_unique<PageFileNode>();
  node->split = split;
  node->ratio = ratio;
  if (kind == VIEW_KIND_NONE) return node;  // a blank cell
  node->leaf = std::make_unique<PageLeaf>();
  VIEW_ATTR_12& attr = node->leaf->attr;
  MVCDATA_12& cell = node->leaf->cell;
  attr.kind = kind;
  attr.instrument = STKPTR(0, 0, instrument);
  attr.blockTabCount = cell.blockTabCount = 2;
  attr.blockIds[0] = cell.blockIds[0] = 'A';
  attr.blockIds[1] = cell.blockIds[1] = 'C';
  attr.currentBlock = 'A';
  if (kind == VIEW_KIND_KLINE) {
    attr.paneCount = cell.klinePaneCount = 2;
    std::strcpy(attr.paneIndicators[0], "K");
    std::strcpy(attr.paneIndicators[1], "MACD");
    std::strcpy(cell.overlayIndicators[0], "MA");
    cell.overlayInstruments[0] = STKPTR(0, 0, 1);
    SetOverlayEnd(cell.overlayInstruments[1]);
    cell.paneShares[0] = 0.7f;
    cell.paneShares[1] = 0.3f;
  }
  if (kind == VIEW_KIND_TREND) cell.trendPaneCount = 2;
  return node;
}

std::unique_ptr<PageFileNode> PageSplit(int split, float ratio, std::unique_ptr<PageFileNode> first,
                                        std::unique_ptr<PageFileNode> second) {
  auto node = std::make_unique<PageFileNode>();
  node->split = split;
  node->ratio = ratio;
  node->first = std::move(first);
  node->second = std::move(second);
  return node;
}

// A page of four cells in the current version, as the page writer writes it.
Bytes FourCellPage() {
  const fuzzinput::PageInputLookups lookups;
  const char name[kPageNameSize] = "seed";
  return BuildPageFile(name,
                       *PageSplit(kSplitLeft, 1.0f,
                                  PageSplit(kSplitLeft, 0.5f, PageCell(kSplitTop, 0.6f, VIEW_KIND_REPORT, 2),
                                            PageCell(kSplitBottom, 0.4f, VIEW_KIND_TREND, 3)),
                                  PageSplit(kSplitRight, 0.5f, PageCell(kSplitTop, 0.5f, VIEW_KIND_KLINE, 4),
                                            PageCell(kSplitBottom, 0.5f, VIEW_KIND_NONE, 0))),
                       lookups);
}

int WritePageSeeds(const std::string& folder, const std::string& fixtures) {
  const fuzzinput::PageInputLookups lookups;
  const char name[kPageNameSize] = "seed";
  const Bytes current = Bytes{fuzzinput::PageVersionChoice(12)} + FourCellPage();
  const Bytes one = Bytes{fuzzinput::PageVersionChoice(12)} +
                    BuildPageFile(name, *PageCell(kSplitLeft, 1.0f, VIEW_KIND_F10, 5), lookups);
  int written = WriteSeed(folder + "/page-12", current) + WriteSeed(folder + "/page-12-one-cell", one);
  for (int version : fuzzinput::kPageVersions) {
    if (version == 0 || version == 12) continue;
    char file[32];
    std::snprintf(file, sizeof file, "/ztpage%02d.ppg", version);
    std::ifstream in(fixtures + file, std::ios::binary);
    const Bytes page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!page.empty() && WriteSeed(folder + "/page-" + std::to_string(version),
                                   Bytes{fuzzinput::PageVersionChoice(version)} + page))
      ++written;
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestrix-fuzz-seeds <corpus folder>\n");
    return 2;
  }
  // The file seeds are written from inside the fuzz targets' installation,
  // which becomes the current folder.
  const std::string corpus = std::filesystem::absolute(argv[1]).string();
  const testserver::Universe universe(1);
  const std::vector<Answer> answers = AskEveryChoice(universe);
  const int replies = WriteReplySeeds(corpus + "/reply_dispatch_fuzz", answers);
  const int bodies = WriteRealtimeSeeds(corpus + "/realtime_records_fuzz", universe);
  const int pages = WritePageSeeds(corpus + "/page_file_fuzz", KX_PAGE_FIXTURES);
  std::vector<std::pair<int, std::vector<AnsweredPart>>> stored;
  for (const Answer& answer : answers) stored.emplace_back(answer.choice, answer.parts);
  fuzztree::Install();
  const int caches = WriteCacheFileSeeds(corpus + "/cache_files_fuzz", stored);
  const int users = WriteUserFileSeeds(corpus + "/user_files_fuzz", KX_INSTALL_CFG, FourCellPage());
  std::filesystem::create_directories(corpus + "/market_files_fuzz");
  const int markets = WriteMarketFileSeeds(corpus + "/market_files_fuzz");
  std::printf("%d reply seeds, %d real-time seeds, %d page seeds, %d cache-file seeds, %d user-file seeds, "
              "%d market-file seeds\n",
              replies, bodies, pages, caches, users, markets);
  return replies > 0 && bodies > 0 && pages > 0 && caches > 0 && users > 0 && markets > 0 ? 0 : 1;
}
