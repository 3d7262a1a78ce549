// What the news view states it shows (shell/view/statement.h): its type and
// branch, the text open, and its headlines against the news index: the
// newest headline of its rows (a line pushed in on top included) against the
// newest item of the index its type, branch and rights let in, whether the
// list is shown or the text covers it. A search's results name no newest.
#include <cstdio>
#include <cstring>
#include <vector>

#include "feed/link/normal_clnt.h"
#include "feed/realtime/realtime_records.h"
#include "marketdata/news_index.h"
#include "shell/view/statement.h"
#include "views/info/news_types.h"
#include "views/info/news_view.h"

namespace {

std::string NewsIdText(long long id) { return id > 0 ? std::to_string(id) : std::string(); }

}  // namespace

ViewStatement TMsgForm::StateWhatItShows() const {
  ViewStatement s;
  s.kind = Attr.kind;
  s.loaded = Loaded;
  s.tab = static_cast<int>(viewType_) * 1000 + branchTab_;
  s.item = BodyShown() ? std::string(bodyFile_) : std::string();
  const int rows = NewsList->Count();
  if (!searching_ && !gNewsIndex.fetching) {
    long long newestRow = 0;
    for (int r = 0; r < rows && newestRow == 0; ++r)
      if (RowValue(r) > 0) newestRow = RowValue(r);
    s.filledFrom = NewsIdText(newestRow);
    std::vector<NEWSITEM> items(kNewsBufferItems);
    const int copied = gNewsIndex.GetLatest(static_cast<int>(viewType_), items.data(), kNewsBufferItems);
    const cls_msg_branch* branch = CurrentBranch();
    long long newest = 0;
    for (int i = copied - 1; i >= 0 && newest == 0; --i) {
      const NEWSITEM& item = items[static_cast<size_t>(i)];
      if (gNormalClnt && gNewsRightCheck && !gNewsRightCheck(item.typeAndRead >> 1)) continue;
      char title[kNewsTitleSize + 1] = {};
      std::memcpy(title, item.title, kNewsTitleSize);
      if (branch && !branch->Matches(title)) continue;
      newest = item.id;
    }
    s.sourceNewest = NewsIdText(newest);
  }
  s.cursor.what = "headline row";
  s.cursor.shown = !BodyShown() && rows > 0 && NewsList->ItemIndex() >= 0;
  s.cursor.at = NewsList->ItemIndex();
  s.cursor.last = rows - 1;
  s.position = {BodyShown() ? 1 : 0, NewsList->ItemIndex(), static_cast<long long>(viewType_), branchTab_};
  return s;
}
