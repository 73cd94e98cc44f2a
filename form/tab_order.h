// Where Tab and Shift+Tab take the focus in a form: the next tab stop in the
// form's tab order after the control that has it (or the previous one),
// round and round. The layers without a focus chain of their toolkit's use it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The control after From in Order (before it, when not Forward) for which
// IsStop is true, wrapping around; From itself when it is the only one; null
// when there is none. A From outside Order starts from the first (or last).
template <class Control, class Predicate>
Control* NextTabStop(const std::vector<Control*>& Order, const Control* From, bool Forward,
                     Predicate IsStop) {
  const int n = static_cast<int>(Order.size());
  const auto at = std::find(Order.begin(), Order.end(), From);
  const int from = at == Order.end() ? (Forward ? -1 : n) : static_cast<int>(at - Order.begin());
  for (int step = 1; step <= n; ++step) {
    const int i = ((from + (Forward ? step : -step)) % n + n) % n;
    Control* next = Order[static_cast<std::size_t>(i)];
    if (IsStop(*next)) return next;
  }
  return nullptr;
}
