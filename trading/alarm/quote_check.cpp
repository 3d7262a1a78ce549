// TAlarmEngine::Check: the alarms and conditional orders that one quote
// update meets. Alarms are found through an index by instrument, so that a
// quote costs the alarms of its own instrument only.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "marketdata/custom_messages.h"
#include "shell/frame/window/messages.h"
#include "trading/alarm/alarm_engine.h"
#include "trading/windows/deal_form.h"
#include "trading/windows/alarm_list_dlg.h"
#include "trading/windows/alarm_win.h"
#include "trading/windows/smart_deal_triggered_dlg.h"

namespace {

DWORD KeyOfInstrument(STKPTR instrument) { return (static_cast<DWORD>(instrument.market) << 16) | instrument.index; }

// Limits and triggers are floats, which hold most typed prices only to about
// seven digits (450.04 is kept as 450.0400085, 3.86 as 3.8599999): a price
// is rounded to a float as the limit was and then compared exactly, so that
// 450.04 meets 450.04, a price a tick short of a limit never meets it however
// large the price, and a limit finer than the instrument's ticks keeps its
// place between them (49.995 is not met by 49.99). A limit not set is NaN,
// which no comparison meets.
bool AtOrAbove(double value, float limit) { return static_cast<float>(value) >= limit; }
bool AtOrBelow(double value, float limit) { return static_cast<float>(value) <= limit; }

// The limits of an armed alarm that the quote meets.
DWORD LimitsMet(const AlarmData& alarm, const STKREAL& quote, DWORD divisor) {
  DWORD bits = 0;
  if (divisor != 0) {
    const double price = static_cast<double>(quote.last) / divisor;
    if (AtOrAbove(price, alarm.priceUpper)) bits |= kTriggerAbove;
    if (AtOrBelow(price, alarm.priceLower)) bits |= kTriggerBelow;
  }
  if (quote.currentVolume >= alarm.curLotsLimit) bits |= kTriggerCurLots;
  if (quote.volume >= alarm.volumeLimit) bits |= kTriggerVolume;
  if (quote.amount >= alarm.amountLimit) bits |= kTriggerAmount;
  return bits;
}

bool Meets(double value, int compare, float threshold) {
  if (compare == 0) return AtOrAbove(value, threshold);
  if (compare == 1) return AtOrBelow(value, threshold);
  return false;
}

}  // namespace

void TAlarmEngine::IndexAlarms() {
  const int count = Alarms.GetCount();
  std::vector<std::pair<DWORD, int>> keyed(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) keyed[i] = {KeyOfInstrument(Alarms.GetData()[i].instrument), i};
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  byInstrument_.resize(static_cast<size_t>(count));
  runOf_.clear();
  for (int i = 0; i < count; ++i) {
    byInstrument_[i] = keyed[i].second;
    const size_t market = keyed[i].first >> 16;
    const size_t index = keyed[i].first & 0xFFFF;
    if (runOf_.size() <= market) runOf_.resize(market + 1);
    if (runOf_[market].size() <= index) runOf_[market].resize(index + 1);
    Run& run = runOf_[market][index];
    if (run.count == 0) run.first = i;
    ++run.count;
  }
  indexedGeneration_ = alarmGeneration_;
  indexedCount_ = count;
}

const TAlarmEngine::Run* TAlarmEngine::AlarmsOf(const STKPTR& instrument) const {
  if (instrument.market >= runOf_.size()) return nullptr;
  const std::vector<Run>& runs = runOf_[instrument.market];
  if (instrument.index >= runs.size() || runs[instrument.index].count == 0) return nullptr;
  return &runs[instrument.index];
}

void TAlarmEngine::CheckQuote(STKPTR instrument, const void* quote) {
  if (quote) Check(instrument, *static_cast<const STKREAL*>(quote));
}

void TAlarmEngine::Trigger(AlarmData& alarm, DWORD bits, bool& defaultSound) {
  alarm.triggerBits = bits;
  if (services_.localTime) services_.localTime(alarm.triggerTime);
  if (soundOn) {
    alarm.soundPath[kSoundPathSize - 1] = '\0';
    const bool own = alarm.soundPath[0] && services_.fileExists && services_.fileExists(alarm.soundPath);
    if (own) sounds_.Queue(alarm.soundPath);
    else defaultSound = true;
  }
}

double TAlarmEngine::PriceScale(STKPTR instrument) const {
  int decimals = 0;
  if (services_.decimalsOf)
    decimals = services_.decimalsOf(instrument);
  else
    for (DWORD d = DivisorOf(instrument); d >= 10 && d % 10 == 0; d /= 10) ++decimals;
  return std::pow(10.0, std::clamp(decimals, 0, 9));
}

double TAlarmEngine::PriceOf(STKPTR instrument, STKPTR updated, const STKREAL& quote, int source) const {
  const STKREAL* q = instrument == updated ? &quote : (services_.quoteOf ? services_.quoteOf(instrument) : nullptr);
  const DWORD divisor = DivisorOf(instrument);
  if (!q || divisor == 0) return 0;
  DWORD price = 0;
  switch (source) {
    case 0: price = q->last; break;
    case 1: price = q->bids[0].price; break;
    case 2: price = q->asks[0].price; break;
    default: return 0;
  }
  return static_cast<double>(price) / divisor;
}

bool TAlarmEngine::CheckDeals(const STKPTR& instrument, const STKREAL& quote) {
  bool fired = false;
  // By index: a split inserts behind the order being looked at.
  for (int i = 0; i < Deals.GetCount(); ++i) {
    DealData& deal = Deals.GetData()[i];
    if (deal.state != kDealArmed) continue;
    const bool first = deal.instrument1 == instrument;
    if (!first && !(deal.TwoLegged() && deal.instrument2 == instrument)) continue;
    if (deal.kind == kDealPrice) {
      if (!first) continue;
      const double price = PriceOf(deal.instrument1, instrument, quote, deal.priceSource);
      if (price == 0 || !Meets(price, deal.compare, deal.triggerValue)) continue;
      deal.state = kDealFired;
      fired = true;
    } else if (deal.kind == kDealSpread) {
      const double price1 = PriceOf(deal.instrument1, instrument, quote, 0);
      const double price2 = PriceOf(deal.instrument2, instrument, quote, 0);
      // A leg without a price has no spread yet.
      if (price1 == 0 || price2 == 0) continue;
      if (!Meets(price1 - price2, deal.compare, deal.triggerValue)) continue;
      deal.state = kDealFired;
      fired = true;
      if (deal.lots1 > 0 && deal.lots2 > 0) {
        DealData copy = deal;
        copy.lots1 = 0;
        if (Deals.InsertAt(i + 1, copy) >= 0) {
          Deals.GetData()[i].lots2 = 0;
          ++i;  // the copy is fired already
        }
      }
    }
    // Ratio orders are kept and listed but never evaluated.
  }
  return fired;
}

int TAlarmEngine::Check(const STKPTR& instrument, const STKREAL& quote) {
  if (quote.last == 0) return 0;
  if (indexedGeneration_ != alarmGeneration_ || indexedCount_ != Alarms.GetCount()) IndexAlarms();
  bool alarmFired = false;
  bool defaultSound = false;
  if (const Run* run = AlarmsOf(instrument)) {
    const DWORD divisor = DivisorOf(instrument);
    AlarmData* alarms = Alarms.GetData();
    const int* positions = byInstrument_.data() + run->first;
    for (int k = 0; k < run->count; ++k) {
      AlarmData& alarm = alarms[positions[k]];
      if (alarm.triggerBits != 0) continue;
      const DWORD bits = LimitsMet(alarm, quote, divisor);
      if (!bits) continue;
      Trigger(alarm, bits, defaultSound);
      alarmFired = true;
    }
  }
  const bool orderFired = Deals.GetCount() > 0 && CheckDeals(instrument, quote);
  if (!alarmFired && !orderFired) return 1;
  if (alarmFired) {
    sounds_.Queue(kBeepSound);
    if (defaultSound) sounds_.Queue(kDefaultAlarmSound);
    if (alarmWindow_ && alarmWindow_->Visible())
      alarmWindow_->RefreshList();
    else if (popUpOn && services_.postToFrame)
      services_.postToFrame(WM_SHOW_ALARMS);
    if (listDialog_ && listDialog_->Visible()) listDialog_->RefreshGrid();
  }
  if (orderFired && gDealForm) gDealForm->RefreshShownList();
  if (orderFired && orderWindow_) {
    orderWindow_->RefreshList();
    orderWindow_->Show();
  }
  PostRebuild();
  return 1;
}
