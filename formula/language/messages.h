// The compiler's error messages and the calculation's memory message, each
// at most 63 bytes of GBK (the fuzz build replaces their definitions).
#pragma once

namespace formula_msg {

// SetError keeps 63 bytes and cuts by bytes, not characters: a text of 32 double-byte characters,
// 64 bytes, would lose half of its last one. A name added here needs a definition in each file
// that supplies these texts.
extern const char* const kEmptyFormula;
extern const char* const kOutOfMemory;
extern const char* const kSyntax;
extern const char* const kBadCharacter;
extern const char* const kUndefined;
extern const char* const kUnsupportedFunction;
// A variable or a parameter of the same name can hide a function; the message tells the user which
// of the two to rename.
extern const char* const kFunctionHiddenByVariable;
extern const char* const kFunctionHiddenByParam;
extern const char* const kBadNumber;
extern const char* const kNumberTooLong;
extern const char* const kOperatorMisuse;
extern const char* const kUnexpectedEnd;
extern const char* const kUnbalancedParens;
extern const char* const kMissingArguments;
extern const char* const kTooManyArguments;
extern const char* const kInternal;

extern const char* const kNameTooLong;
extern const char* const kRefLineRedefined;
extern const char* const kNameIsParam;
extern const char* const kNameIsVariable;
extern const char* const kEmptyExpression;
// Out of range and too long are separate errors: the second is about the length of the written
// number.
extern const char* const kPrecisRange;
extern const char* const kPrecisTooLong;
extern const char* const kLineThickSyntax;
extern const char* const kLineThickRange;
extern const char* const kLineThickTooLong;
extern const char* const kBadColor;
extern const char* const kUnknownAttribute;
// The value is not a number at all; kRefLineBadNumber is for one that is malformed.
extern const char* const kRefLineNeedsNumber;
extern const char* const kRefLineBadNumber;

extern const char* const kNeedString;
extern const char* const kEmptyText;
extern const char* const kEmptyPicture;
extern const char* const kTextTooLong;
extern const char* const kPictureTooLong;
extern const char* const kIconRange;
extern const char* const kIconTooLong;
extern const char* const kAlignRange;
extern const char* const kAlignTooLong;

// The messages from kNoReferenceCode on follow the parts of a reference: first the instrument
// code, then the data type.
extern const char* const kNoClosingQuote;
extern const char* const kReferenceOnly;
extern const char* const kNoReferenceCode;
extern const char* const kReferenceCodeTooLong;
extern const char* const kNoSuchInstrument;
extern const char* const kNoReferenceField;
extern const char* const kNoSuchField;
extern const char* const kFieldNotReferable;

// Belongs to calculating; kOutOfMemory is the general text.
extern const char* const kCalcOutOfMemory;
// Units of large scale labels.
extern const char* const kHundredMillionUnit;
// Ten thousand; the unit above is 10,000 times as large.
extern const char* const kTenThousandUnit;

}  // namespace formula_msg
