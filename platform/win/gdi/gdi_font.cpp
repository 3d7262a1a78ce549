// Fonts: LOGFONTA to an installed font, and the metrics GDI reports for it.
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <algorithm>
#include <array>
#include <mutex>
#include <cstring>

#include "platform/win/gdi/gdi_object.h"
#include "platform/win/window/gui_application.h"
#include "platform/win/text/text.h"

namespace gdi = platform::gdi;

namespace {

constexpr int kDefaultPixelSize = 12;
constexpr int kLargestPixelSize = 2048;
constexpr int kReferencePixelSize = 100;

enum class Style { Cjk, CjkMono, Sans, Mono, Serif };

// Installed families in order of preference for each style.
QString FindInstalled(Style style) {
  static const QStringList cjk = {u"WenQuanYi Micro Hei"_qs, u"Noto Sans CJK SC"_qs, u"Droid Sans Fallback"_qs};
  static const QStringList cjkMono = QStringList{u"WenQuanYi Micro Hei Mono"_qs, u"Noto Sans Mono CJK SC"_qs} + cjk;
  static const QStringList sans = {u"Liberation Sans"_qs, u"DejaVu Sans"_qs};
  static const QStringList mono = {u"Liberation Mono"_qs, u"DejaVu Sans Mono"_qs};
  static const QStringList serif = {u"Liberation Serif"_qs, u"DejaVu Serif"_qs};
  const QStringList* list = &sans;
  switch (style) {
    case Style::Cjk: list = &cjk; break;
    case Style::CjkMono: list = &cjkMono; break;
    case Style::Sans: list = &sans; break;
    case Style::Mono: list = &mono; break;
    case Style::Serif: list = &serif; break;
  }
  for (const QString& family : *list)
    if (QFontDatabase::hasFamily(family)) return family;
  return list->front();
}

// Asking the font database goes through the system's font configuration,
// far dearer than making a font: each style is looked up once a run.
QString Installed(Style style) {
  if (!QCoreApplication::instance()) return FindInstalled(style);  // no database to remember yet
  static const std::array<QString, 5> found = [] {
    std::array<QString, 5> out;
    for (int i = 0; i < 5; ++i) out[i] = FindInstalled(static_cast<Style>(i));
    return out;
  }();
  return found[static_cast<int>(style)];
}

// Whether a face the rules do not map is installed, remembered per face.
bool HasFamily(const QString& face) {
  if (!QCoreApplication::instance()) return QFontDatabase::hasFamily(face);
  static std::mutex lock;
  static QHash<QString, bool> known;
  std::lock_guard<std::mutex> guard(lock);
  auto at = known.constFind(face);
  if (at != known.constEnd()) return *at;
  const bool has = QFontDatabase::hasFamily(face);
  known.insert(face, has);
  return has;
}

struct FaceRule {
  const char16_t* name;
  Style style;
};

constexpr FaceRule kFaceRules[] = {
    {u"宋体", Style::Cjk},         {u"黑体", Style::Cjk},      {u"楷体_GB2312", Style::Cjk},
    {u"楷体", Style::Cjk},         {u"隶书", Style::Cjk},      {u"仿宋_GB2312", Style::Cjk},
    {u"仿宋", Style::Cjk},         {u"幼圆", Style::Cjk},      {u"微软雅黑", Style::Cjk},
    {u"新宋体", Style::CjkMono},   {u"System", Style::Cjk},    {u"Fixedsys", Style::CjkMono},
    {u"Terminal", Style::CjkMono}, {u"Tahoma", Style::Sans},   {u"Arial", Style::Sans},
    {u"Verdana", Style::Sans},     {u"MS Sans Serif", Style::Sans},
    {u"Courier New", Style::Mono}, {u"Courier", Style::Mono},  {u"Times New Roman", Style::Serif},
};

// Chinese text from 12 to 16 pixels is drawn from this face's hand-made bitmap
// strikes: an outline face drawn without smoothing at those sizes loses
// strokes ("代码" reads as "代网"). Below them Chinese faces are smoothed.
constexpr int kSharpSmallest = 12;
constexpr int kSharpLargest = 16;
const QString& SharpFamily() {
  static const QString family = u"WenQuanYi Zen Hei Sharp"_qs;
  return family;
}

// The CJK family for a pixel size: the bitmap face where it has strikes and is
// installed, else the style's outline face.
QString CjkFamily(Style style, int pixelSize) {
  if (pixelSize >= kSharpSmallest && pixelSize <= kSharpLargest && HasFamily(SharpFamily())) return SharpFamily();
  return Installed(style);
}

struct FamilyChoice {
  QStringList families;
  // A Chinese face too small for the bitmap strikes: drawn smoothed.
  bool smoothCjk = false;
  // A host face stands in for the one asked for. The faces the program names
  // come in regular and bold only, so a lighter weight is drawn regular, as
  // the face asked for would be: a host family's extra-light face, drawn
  // unsmoothed, loses its thinnest strokes (the point of "51.53").
  bool standIn = true;
};

// The families to ask Qt for: the mapped face, then a CJK font for the
// characters the first does not have.
FamilyChoice Families(const LOGFONTA& log, int pixelSize) {
  size_t length = strnlen(log.lfFaceName, LF_FACESIZE);
  QString face = QString::fromStdU16String(platform::GbkToUtf16(std::string_view(log.lfFaceName, length)));
  Style style = Style::Cjk;
  bool known = false;
  for (const FaceRule& rule : kFaceRules) {
    if (face.compare(QString::fromUtf16(rule.name), Qt::CaseInsensitive) == 0) {
      style = rule.style;
      known = true;
      break;
    }
  }
  const QString fallback = CjkFamily(Style::Cjk, pixelSize);
  if (!known && !face.isEmpty() && HasFamily(face)) return {{face, fallback}, false, false};
  if (!known && !face.isEmpty() && log.lfCharSet != GB2312_CHARSET) {
    int family = log.lfPitchAndFamily & 0xF0;
    if ((log.lfPitchAndFamily & 0x3) == FIXED_PITCH || family == FF_MODERN) style = Style::Mono;
    else if (family == FF_ROMAN) style = Style::Serif;
    else style = Style::Sans;
  }
  const bool cjk = style == Style::Cjk || style == Style::CjkMono;
  const QString primary = style == Style::Cjk ? fallback : Installed(style);
  FamilyChoice choice{primary == fallback ? QStringList{primary} : QStringList{primary, fallback}};
  choice.smoothCjk = cjk && pixelSize < kSharpSmallest;
  return choice;
}

QFont BaseFont(const LOGFONTA& log, int pixelSize) {
  const FamilyChoice choice = Families(log, pixelSize);
  QFont font;
  font.setFamilies(choice.families);
  font.setPixelSize(pixelSize);
  const int weight = log.lfWeight ? log.lfWeight : FW_NORMAL;
  font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(weight, choice.standIn ? FW_NORMAL : 100, 900)));
  font.setItalic(log.lfItalic != 0);
  font.setUnderline(log.lfUnderline != 0);
  font.setStrikeOut(log.lfStrikeOut != 0);
  font.setKerning(false);  // GDI places glyphs by their own advances
  font.setHintingPreference(QFont::PreferFullHinting);
  const bool smooth =
      log.lfQuality == ANTIALIASED_QUALITY || log.lfQuality == CLEARTYPE_QUALITY || choice.smoothCjk;
  font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
  return font;
}

// Negative heights give the character (em) height, positive ones the cell
// height (ascent + descent), which is scaled from a reference size.
int PixelSize(const LOGFONTA& log) {
  if (log.lfHeight < 0) return std::min<int>(-log.lfHeight, kLargestPixelSize);
  if (log.lfHeight == 0) return kDefaultPixelSize;
  QFontMetrics reference(BaseFont(log, kReferencePixelSize));
  int cell = std::max(reference.ascent() + reference.descent(), 1);
  int size = static_cast<int>(static_cast<int64_t>(std::min<LONG>(log.lfHeight, kLargestPixelSize)) *
                              kReferencePixelSize / cell);
  return std::clamp(size, 1, kLargestPixelSize);
}

// The bitmap face reports the outline's ascent and descent, which its strikes
// overshoot by a pixel: the cell is taken from the strikes' own ink, so that no
// glyph is drawn outside it.
void FitCellToStrikes(const QFont& font, const QFontMetrics& m, TEXTMETRICA& tm) {
  if (QFontInfo(font).family() != SharpFamily()) return;
  const QRect ink = m.tightBoundingRect(u"国涨跌幅铜代码Ågjpqy|()"_qs);
  tm.tmAscent = std::max<LONG>(tm.tmAscent, -ink.top());
  tm.tmDescent = std::max<LONG>(tm.tmDescent, ink.bottom() + 1);
}

TEXTMETRICA Metrics(const LOGFONTA& log, const QFont& font, const QFontMetrics& m, int pixelSize) {
  TEXTMETRICA tm{};
  tm.tmAscent = m.ascent();
  tm.tmDescent = m.descent();
  FitCellToStrikes(font, m, tm);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - pixelSize);
  tm.tmExternalLeading = std::max(0, m.leading());
  // The width of "x" stands for the average, as it does for Latin text.
  tm.tmAveCharWidth = m.horizontalAdvance(QLatin1Char('x'));
  tm.tmMaxCharWidth = std::max(m.maxWidth(), m.horizontalAdvance(QChar(0x4E2D)));
  tm.tmWeight = log.lfWeight ? log.lfWeight : FW_NORMAL;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmItalic = log.lfItalic ? 1 : 0;
  tm.tmUnderlined = log.lfUnderline ? 1 : 0;
  tm.tmStruckOut = log.lfStrikeOut ? 1 : 0;
  tm.tmPitchAndFamily = TMPF_TRUETYPE | TMPF_VECTOR | (log.lfPitchAndFamily & 0xF0);
  if ((log.lfPitchAndFamily & 0x3) != FIXED_PITCH) tm.tmPitchAndFamily |= TMPF_FIXED_PITCH;
  tm.tmCharSet = log.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : log.lfCharSet;
  return tm;
}

}  // namespace

namespace platform::gdi {

const Font::Face& Font::face() {
  std::call_once(built_, [this] {
    platform::NeedGuiApplication();
    int pixelSize = PixelSize(log);
    face_ = std::make_unique<Face>(BaseFont(log, pixelSize));
    face_->tm = Metrics(log, face_->font, face_->metrics, pixelSize);
    face_->glyphFace = GlyphFaceFor(face_->font, face_->tm.tmAscent, face_->tm.tmHeight);
  });
  return *face_;
}

int Font::Face::Width(std::u16string_view text) const {
  if (GlyphFace* glyphs = Glyphs(); glyphs && GlyphFace::Placeable(text)) return glyphs->Width(text);
  return Width(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

int Font::Face::Width(const QString& text) const {
  std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  if (GlyphFace* glyphs = Glyphs(); glyphs && GlyphFace::Placeable(units)) return glyphs->Width(units);
  // Bounds the memory a stream of distinct texts can take.
  constexpr qsizetype kRemembered = 8192;
  std::lock_guard<std::mutex> guard(widthLock_);
  auto it = widths_.constFind(text);
  if (it != widths_.constEnd()) return it.value();
  if (widths_.size() >= kRemembered) widths_.clear();
  int width = metrics.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

}  // namespace platform::gdi

HFONT CreateFontIndirectA(const LOGFONTA* log) {
  if (!log) return nullptr;
  auto font = std::make_shared<gdi::Font>();
  font->log = *log;
  font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
  return gdi::Register(font);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA log{};
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = static_cast<BYTE>(italic ? 1 : 0);
  log.lfUnderline = static_cast<BYTE>(underline ? 1 : 0);
  log.lfStrikeOut = static_cast<BYTE>(strikeOut ? 1 : 0);
  log.lfCharSet = static_cast<BYTE>(charSet);
  log.lfOutPrecision = static_cast<BYTE>(outPrecision);
  log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&log);
}
