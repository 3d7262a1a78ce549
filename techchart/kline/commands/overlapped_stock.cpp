#include "techchart/kline/commands/overlapped_stock.h"

#include "formula/language/indicator.h"
#include "marketdata/agents/data_agent.h"

COverlappedStock::~COverlappedStock() {
  delete index;
  // The chain is deleted node by node so a long list cannot exhaust the stack.
  while (COverlappedStock* node = next) {
    next = node->next;
    node->next = nullptr;
    delete node;
  }
}

void COverlappedStock::ReleaseAgents(UINT_PTR window) {
  for (COverlappedStock* node = this; node; node = node->next) {
    if (node->agent >= 0 && window) ReleaseDataAgent(node->agent, window, kSubscriberWindow);
    node->agent = -1;
  }
}
