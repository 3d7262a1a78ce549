/*
 * Turns one deal into the texts of a numbered list row. FormatDealRow() chooses the layout by the
 * deal's kind (price, spread or unknown), and the helpers put the codes into words, giving an
 * empty text for a code they do not know.
 */
#include "trading/orders/deal_rows.h"

#include <algorithm>
#include <cstdio>

#include "trading/alarm/instrument_text.h"

namespace {

const char* SourceText(int source) {
  switch (source) {
    case 0: return "最新价";
    case 1: return "买入价";
    case 2: return "卖出价";
    default: return "";
  }
}

const char* CompareText(int compare) { return compare == 0 ? ">=" : compare == 1 ? "<=" : ""; }

std::string LegText(STKPTR instrument, int side, int openClose, int lots) {
  static const char* const kOpenClose[] = {"开仓", "平仓", "平今"};
  char text[96];
  // Any side other than 0 reads as a sale. A text longer than 95 bytes is cut to fit.
  std::snprintf(text, sizeof text, "%s%s%s%i", InstrumentName(instrument).c_str(), side == 0 ? "买" : "卖",
                openClose >= 0 && openClose <= 2 ? kOpenClose[openClose] : "", lots);
  return text;
}

}  // namespace

DealRowTexts FormatDealRow(const DealData& deal, int number) {
  DealRowTexts row;
  row[0] = std::to_string(number);
  const int decimals1 = InstrumentDecimals(deal.instrument1);
  if (deal.kind == kDealPrice) {
    row[1] = "价格";
    row[2] = InstrumentName(deal.instrument1) + "(" + SourceText(deal.priceSource) + ")" + CompareText(deal.compare) +
             FormatDecimals(deal.triggerValue, decimals1);
    row[3] = deal.orderPriceMode == 0   ? "最新价"
             : deal.orderPriceMode == 1 ? "买卖价"
                                        : FormatDecimals(deal.orderPrice, decimals1);
    row[4] = LegText(deal.instrument1, deal.side1, deal.openClose1, deal.lots1);
    // Rounds up, so a last partial batch counts: 10 lots by 3 give (10 + 3 - 1) / 3 = 4. The test
    // of batchLots also prevents a division by zero.
    const int batches = deal.batch == 1 && deal.batchLots > 0 ? (deal.lots1 + deal.batchLots - 1) / deal.batchLots : 1;
    row[5] = std::to_string(batches);
    return row;
  }
  if (deal.kind == kDealSpread) {
    // The finer of the two instruments sets the decimals: with 2 and 4, the spread shows 4.
    const int decimals = std::max(decimals1, InstrumentDecimals(deal.instrument2));
    row[1] = "价差";
    row[2] = InstrumentName(deal.instrument1) + "-" + InstrumentName(deal.instrument2) + CompareText(deal.compare) +
             FormatDecimals(deal.triggerValue, decimals);
    row[3] = deal.orderPriceMode == 0 ? "最新价" : "买卖价±" + FormatDecimals(deal.orderPrice, decimals);
    std::string legs;
    // A leg without lots is left out, and the comma appears only when both legs are shown.
    if (deal.lots1 > 0) legs = LegText(deal.instrument1, deal.side1, deal.openClose1, deal.lots1);
    if (deal.lots2 > 0) {
      if (!legs.empty()) legs += ",";
      legs += LegText(deal.instrument2, deal.side2, deal.openClose2, deal.lots2);
    }
    row[4] = legs;
    row[5] = "1";
    return row;
  }
  row[1] = "未知";
  row[5] = "1";
  return row;
}
