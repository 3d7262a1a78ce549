/*
 * Reads one quote field of an instrument and delivers it as a double. GetQuoteField checks the id,
 * lets Find collect pointers into the market's tables, sorts out the cases without a trade or
 * previous close, and then has Field compute the value. Field depends on those earlier checks,
 * since its percentages divide by the previous close. A last check turns results that are not
 * finite into 0 and reports them as missing.
 */
#include "shell/view/quote_fields.h"

#include <cmath>
#include <cstring>

#include "marketdata/instruments/markets.h"
#include "marketdata/instruments/stkptr.h"

const char QuoteColumnTitles[kQuoteFieldCount][kQuoteTitleSize] = {
    "序",       "名称",     "昨收",   "开盘",     "最高",   "最低",   "最新",   "成交量",
    "成交金额", "代码",     "涨跌",   "幅度%",    "振幅%",  "量比",   "强弱度", "多空平衡",
    "多头获利", "多头停损", "空头回补", "空头停损", "委比",   "快速涨跌%", "换手率%", "市盈率",
    "现手",     "买价",     "卖价",   "结算价",   "买量",   "卖量",   "仓差",   "时间",
    "买价/卖价", "买量/卖量", "前成一", "前成二",   "前成三", "前成四", "前成五",
};

namespace {

constexpr int kMarketTypeFutures = 2;
constexpr int kMarketTypeInterest = 7;
constexpr double kVolumeBaseLow = 0.01;
constexpr double kVolumeBaseHigh = 100000000.0;
constexpr int kFirstRecentPrice = 34;

// Pointers into the market's own tables, valid while those stand. After Find succeeds, market and
// quote are set, but info, recent and cls may be null and divisor may be 0.
struct Instrument {
  const TMarketData* market;
  const STKREAL* quote;
  const STKINFO* info;
  const DWORD* recent;
  const MKCLASS* cls;
  DWORD divisor;
};

bool Find(DWORD packed, Instrument& out) {
  const STKPTR key = STKPTR::FromPacked(packed);
  const TMarketData* market = MarketAt(key.market);
  // Quotes are bounded by capacity, names by count. An index between the two has a quote but a
  // divisor of 0, so its price fields are missing.
  if (!market || !market->quotes || key.index >= market->capacity) return false;
  out.market = market;
  out.quote = &market->quotes[key.index];
  out.info = market->infos ? &market->infos[key.index] : nullptr;
  out.recent = market->recentPrices ? &market->recentPrices[key.index * kRecentPriceSlots] : nullptr;
  const int cls = market->ClassOfInstrument(key.index);
  out.cls = cls >= 0 && cls < market->description.classCount ? &market->description.classes[cls] : nullptr;
  out.divisor = market->names && key.index < static_cast<DWORD>(market->count) ? market->names[key.index].priceDivisor : 0;
  return true;
}

// The int cast gives a fall its sign when the prices are unsigned: 95 - 100 wraps to 4294967291
// and becomes -5. The result is not yet divided by the price divisor.
double Change(const STKREAL& q) { return static_cast<double>(static_cast<int>(q.last - q.prevClose)); }

// The previous close must not be 0. The price divisor cancels out: 105 against 100 gives 5.0 in
// any scale.
double ChangePercent(const STKREAL& q) { return Change(q) * 100.0 / q.prevClose; }

bool Put(void* result, double value) {
  std::memcpy(result, &value, sizeof value);
  return true;
}

bool Price(void* result, DWORD price, DWORD divisor) {
  if (divisor == 0) return false;
  return Put(result, static_cast<double>(price) / divisor);
}

bool Field(const Instrument& s, int id, void* result) {
  const STKREAL& q = *s.quote;
  const bool classFlag = s.cls && s.cls->flags != 0;
  const BYTE type = s.market->description.type;
  switch (id) {
    case 2: return Price(result, q.prevClose, s.divisor);
    case 3: return Price(result, q.open, s.divisor);
    case 4: return Price(result, q.high, s.divisor);
    case 5: return Price(result, q.low, s.divisor);
    case 6: return Price(result, q.last ? q.last : q.prevClose, s.divisor);
    case 7: return Put(result, q.volume);
    case 8: return Put(result, q.amount);
    case 10: return s.divisor != 0 && Put(result, Change(q) / s.divisor);
    case 11: return Put(result, ChangePercent(q));
    case 12: return Put(result, static_cast<double>(static_cast<int>(q.high - q.low)) * 100.0 / q.prevClose);
    case 13: {
      if (type == kMarketTypeFutures) return false;
      const double base = s.info ? s.info->reference : 0.0;
      const double minutes = s.cls ? s.cls->minutesPerDay : 0;
      const double elapsed = s.cls ? s.cls->elapsedMinute : 0;
      // Compares the volume per minute so far with the reference spread over the day. Volume 6000,
      // 240 minutes, reference 12000 and elapsed minute 119 give 6000 * 240 / 12000 / 120 = 1.0.
      // The + 1 keeps minute 0 from dividing by zero.
      if (base > kVolumeBaseLow && base < kVolumeBaseHigh) return Put(result, q.volume * minutes / base / (elapsed + 1));
      return Put(result, 1.0);
    }
    case 14: {
      // A last price of 0 is no trade yet: the instrument has no change to
      // compare, and a reference without a trade (or without a previous
      // close) has not changed.
      if (q.last == 0) return false;
      // The market's first quote is the yardstick: an instrument up 3% while that one is up 1%
      // gets 2.
      const STKREAL& first = s.market->quotes[0];
      const double reference = first.last != 0 && first.prevClose != 0 ? ChangePercent(first) : 0.0;
      return Put(result, ChangePercent(q) - reference);
    }
    case 15: return s.info && s.info->balancePrice != 0 && Price(result, s.info->balancePrice, s.divisor);
    // The side chooses the pair: 0 delivers fields 16 and 17, any other value 18 and 19; the other
    // pair is missing.
    case 16: return s.info && s.info->side == 0 && Price(result, s.info->longProfitPrice, s.divisor);
    case 17: return s.info && s.info->side == 0 && Price(result, s.info->longStopPrice, s.divisor);
    case 18: return s.info && s.info->side != 0 && Price(result, s.info->shortCoverPrice, s.divisor);
    case 19: return s.info && s.info->side != 0 && Price(result, s.info->shortStopPrice, s.divisor);
    case 20: {
      if (classFlag) return false;
      double bids = 0, asks = 0;
      for (int i = 0; i < kDepthLevels; ++i) {
        bids += q.bids[i].volume;
        asks += q.asks[i].volume;
      }
      if (bids + asks <= 0) return false;
      // Bid volume 300 against ask volume 100 gives 200 * 100 / 400 = 50.
      return Put(result, (bids - asks) * 100.0 / (bids + asks));
    }
    case 21: return Put(result, q.fastChange);
    case 24: return Put(result, q.currentVolume);
    case 25:
    case 26: {
      const DWORD price = id == 25 ? q.bids[0].price : q.asks[0].price;
      if (price == 0 || (s.market->market < 2 && classFlag)) return false;
      return Price(result, price, s.divisor);
    }
    case 27: return q.settlement != 0 && Price(result, q.settlement, s.divisor);
    case 28: return !classFlag && Put(result, q.bids[0].volume);
    case 29: return !classFlag && Put(result, q.asks[0].volume);
    case 30:
      if (type != kMarketTypeFutures && type != kMarketTypeInterest) return false;
      return Put(result, s.info && s.info->filled ? q.amount - s.info->reference : 0.0);
    case kFieldReceiveTime:
      std::memcpy(result, &q.receiveTime, sizeof q.receiveTime);
      return true;
    default:
      // Ids 34 to 38 read slots 0 to 4, where a price of 0 means missing. Ids without a case, such
      // as 0, 1 and 9, end as missing too.
      if (id >= kFirstRecentPrice && id < kQuoteFieldCount) {
        const DWORD price = s.recent ? s.recent[id - kFirstRecentPrice] : 0;
        return price != 0 && Price(result, price, s.divisor);
      }
      return false;
  }
}

}  // namespace

DWORD GetQuoteField(DWORD instrument, int id, void* result) {
  if (id < 0 || id >= kQuoteFieldCount) return 0;
  Instrument s{};
  if (!Find(instrument, s)) return 0;
  const STKREAL& q = *s.quote;
  // No trade yet, or no previous close to change from: no change.
  if ((q.last == 0 || q.prevClose == 0) && id == 10) return 0;
  if (q.last == 0 && id == 11) return 0;
  // These fields divide by the previous close, so they must stop before Field; the caller still
  // finds 0.0 in the result.
  if (q.prevClose == 0 && (id == 11 || id == 12 || id == 14)) {
    Put(result, 0.0);
    return 0;
  }
  if (!Field(s, id, result)) return 0;
  // Only four raw bytes were written, so the result must not be read as a double below.
  if (id == kFieldReceiveTime) return 1;
  // A value that is no number (a server's NaN or infinity, or one made of
  // them) is no value: the views would show "nan" or "inf".
  double value;
  std::memcpy(&value, result, sizeof value);
  if (std::isfinite(value)) return 1;
  Put(result, 0.0);
  return 0;
}
