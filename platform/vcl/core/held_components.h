// Components whose lifetime the code running them holds for a while: a form
// in its modal loop, often a local variable of the code that shows it. An
// owner freed meanwhile lets such a component go unfreed and asks it to end
// what runs; the code that runs it frees it afterwards as it would anyway.
#pragma once

#include <functional>

class TComponent;

// `component` is held until Unhold; `end` asks it to end what runs.
void HoldWhileRunning(TComponent* component, std::function<void()> end);
void Unhold(TComponent* component);
// For the owner that frees its components: when `component` is held, asks it
// to end and answers true (then it must not be freed).
bool EndHeldComponent(TComponent* component);
