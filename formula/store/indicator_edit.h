// Changes of a stored indicator that its holders hear of. Each changes the
// store first, whole (the definition, and the parameter values saved under
// its name), and only then tells every holder what happened: changed,
// renamed from one name to another, or deleted. GUI thread, with the
// indicator manager's lock held.
#pragma once

class CZtIndex;

// Whether `after` computes or draws otherwise than `before`: its formula
// (letter case ignored), its parameters, its kind, or an overlay's relative
// scale.
bool DefinitionDiffers(const CZtIndex& before, const CZtIndex& after);

// `stored`, an indicator of the store, takes `edited` (compiled when
// `compile`), keeping its place in its group; the values saved for it
// follow (FollowParamValues). Then the holders hear of a rename, or of a
// change when the definition differs.
void ReplaceStoredIndicator(CZtIndex& stored, const CZtIndex& edited, bool compile);

// `name` was taken out of the store: its saved values go, then the holders
// are sent the notice, which finds it gone.
void NoteIndicatorDeleted(const char* name);

// `name` joined the store as a new indicator: values a deleted one of that
// name left go (it starts from its defaults), then the holders are told, and
// one that showed the name undefined takes it.
void NoteIndicatorAdded(const char* name);
