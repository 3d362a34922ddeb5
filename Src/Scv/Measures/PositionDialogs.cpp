#include "Scv/Measures/PositionDialogs.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffNames.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MeasureNumbers.h"
#include "Mensor/Graf/Drvr/Notation/MusicGlyphs.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapePaths.h"
#include "Mensor/Nutx/PlainTexts.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PreviewPaint.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

namespace Item = PositionItem;

// The preview draws at 100 percent with a staff space of 24 page units.
constexpr float kPositionPreviewZoom = 100;
constexpr int32_t kPreviewStaffSpace = 24;
constexpr int32_t kPreviewStaffHeight = 4 * kPreviewStaffSpace;
// The preview's drag follows both axes.
constexpr int kPreviewDragBothAxes = 2;
// The group preview's two staves lie this far from the middle line.
constexpr int32_t kGroupStaffGap = kPreviewStaffSpace;

bool IsNameKind(int16_t kind) {
    return kind == PositionKind::StaffName || kind == PositionKind::GroupName;
}

int32_t* AlignmentOf(XYPOSSTUFF& stuff) {
    if (auto* numbers = dynamic_cast<MEASNUMSTUFF*>(&stuff))
        return &numbers->alignment;
    if (auto* name = dynamic_cast<STAFFNAMESTUFF*>(&stuff))
        return &name->alignment;
    if (auto* group = dynamic_cast<GROUPNAMESTUFF*>(&stuff))
        return &group->alignment;
    return nullptr;
}

int32_t* JustificationOf(XYPOSSTUFF& stuff) {
    if (auto* numbers = dynamic_cast<MEASNUMSTUFF*>(&stuff))
        return &numbers->justification;
    if (auto* name = dynamic_cast<STAFFNAMESTUFF*>(&stuff))
        return &name->justification;
    if (auto* group = dynamic_cast<GROUPNAMESTUFF*>(&stuff))
        return &group->justification;
    return nullptr;
}

bool* ExpandOf(XYPOSSTUFF& stuff) {
    if (auto* name = dynamic_cast<STAFFNAMESTUFF*>(&stuff))
        return &name->expand;
    if (auto* group = dynamic_cast<GROUPNAMESTUFF*>(&stuff))
        return &group->expand;
    return nullptr;
}

const std::u16string* TextOf(const XYPOSSTUFF& stuff) {
    if (const auto* name = dynamic_cast<const STAFFNAMESTUFF*>(&stuff))
        return &name->text;
    if (const auto* group = dynamic_cast<const GROUPNAMESTUFF*>(&stuff))
        return &group->text;
    if (const auto* shape = dynamic_cast<const SmartShapeTextStuff*>(&stuff))
        return &shape->text;
    return nullptr;
}

XYPOSSTUFF* StuffOf(HWND window) {
    return static_cast<XYPOSSTUFF*>(GetDispWindowUserData(window));
}

void RepaintPreviewNow(const XYPOSSTUFF& stuff) {
    if (!stuff.preview)
        return;
    InvalidateRect(stuff.preview, nullptr, FALSE);
    UpdateWindow(stuff.preview);
}

void ShowOffsets(HWND dialog, const XYPOSSTUFF& stuff) {
    SetDlgItemUnits(dialog, Item::Horizontal, stuff.horizontal, CurrentMeasurementUnit);
    SetDlgItemUnits(dialog, Item::Vertical, stuff.vertical, CurrentMeasurementUnit);
}

void ReadOffsets(HWND dialog, XYPOSSTUFF& stuff) {
    stuff.horizontal = GetDlgItemUnits(dialog, Item::Horizontal, CurrentMeasurementUnit);
    stuff.vertical = GetDlgItemUnits(dialog, Item::Vertical, CurrentMeasurementUnit);
}

// The x of a text of the width at the reference x: moved left by its width (right) or half of it (centre).
float JustifiedX(float reference, float width, int32_t justification) {
    if (justification == PositionAlign::Right)
        return reference - width;
    if (justification == PositionAlign::Centre)
        return reference - width / 2;
    return reference;
}

float DrawPreviewText(const std::u16string& text, float x, float y, int32_t justification) {
    EGraphicsContext* c = CurrentContext();
    if (!c || text.empty())
        return x;
    const auto length = static_cast<int32_t>(text.size());
    TextRunArgs measure;
    measure.draw = false;
    const float width = c->DrawTextW(text.c_str(), length, 0, 0, nullptr, measure);
    return c->DrawTextW(text.c_str(), length, JustifiedX(x, width, justification), y, nullptr, TextRunArgs{});
}

void DrawBarline(float x, float top) {
    if (EGraphicsContext* c = CurrentContext())
        c->Line(x, top, x, top - kPreviewStaffHeight);
}

// The preview window's procedure: paints the preview and lets the text be dragged.
bool PreviewDragStep(HWND, POINT&, POINT, int32_t, int32_t, int32_t mvpuDx, int32_t mvpuDy, int32_t, int32_t,
                     const RECT&, void* userData, int16_t) {
    auto* stuff = static_cast<XYPOSSTUFF*>(userData);
    HWND dialog = stuff && stuff->preview ? GetParent(stuff->preview) : nullptr;
    if (!dialog)
        return false;
    stuff->horizontal = GetDlgItemUnits(dialog, Item::Horizontal, CurrentMeasurementUnit) + mvpuDx;
    stuff->vertical = GetDlgItemUnits(dialog, Item::Vertical, CurrentMeasurementUnit) + mvpuDy;
    ShowOffsets(dialog, *stuff);
    RepaintPreviewNow(*stuff);
    return true;
}

void PaintPreview(HWND window, const XYPOSSTUFF& stuff) {
    PaintPreviewWindow(window, kPositionPreviewZoom, [&](const RECT& client) { DrawPositionPreview(stuff, client); });
}

int PreviewProc(HWND window, UINT message, WPARAM, LPARAM lParam, void*) {
    XYPOSSTUFF* stuff = StuffOf(window);
    if (!stuff)
        return 0;
    switch (message) {
    case WM_PAINT:
        PaintPreview(window, *stuff);
        return 1;
    case WM_LBUTTONDOWN: {
        const POINT start{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
        TrackMouseDrag(window, start, PreviewDragStep, stuff, kPreviewDragBothAxes);
        return 1;
    }
    default:
        return 0;
    }
}

void InitPositionDialog(HWND dialog, XYPOSSTUFF& stuff) {
    if (stuff.titleId != 0)
        SetWindowTextW(dialog, LoadWideString(static_cast<UINT>(stuff.titleId)).c_str());
    stuff.preview = ReplaceDlgItemWithDispWindow(&dialog, Item::Preview, PreviewProc, &stuff);
    ShowOffsets(dialog, stuff);
    if (stuff.kind == PositionKind::SmartShapeText) {
        for (int id : {Item::AlignmentLabel, Item::Alignment, Item::JustificationLabel, Item::ExpandLabel,
                       Item::Justification, Item::Expand})
            if (HWND control = GetDlgItem(dialog, id))
                DestroyWindow(control);
        return;
    }
    FillComboFromResource(dialog, Item::Alignment, Item::kAlignmentList);
    FillComboFromResource(dialog, Item::Justification,
                          IsNameKind(stuff.kind) ? Item::kNameJustificationList : Item::kAlignmentList);
    if (const int32_t* alignment = AlignmentOf(stuff))
        SetDlgComboSelection(dialog, Item::Alignment, *alignment + 1);
    if (const int32_t* justification = JustificationOf(stuff))
        SetDlgComboSelection(dialog, Item::Justification, *justification + 1);
    if (const bool* expand = ExpandOf(stuff))
        SetDlgItemCheckState(dialog, Item::Expand, *expand ? CheckState::Checked : CheckState::Unchecked);
}

// A new alignment puts the horizontal offset back to 0 and takes the justification with it.
void OnChoiceChanged(HWND dialog, XYPOSSTUFF& stuff) {
    int32_t* alignment = AlignmentOf(stuff);
    int32_t* justification = JustificationOf(stuff);
    if (!alignment || !justification)
        return;
    const int32_t chosen = std::max(GetDlgComboSelection(dialog, Item::Alignment) - 1, 0);
    if (chosen != *alignment) {
        *alignment = chosen;
        stuff.horizontal = 0;
        SetDlgItemUnits(dialog, Item::Horizontal, 0, CurrentMeasurementUnit);
        *justification = chosen;
        SetDlgComboSelection(dialog, Item::Justification, chosen + 1);
    } else {
        *justification = std::max(GetDlgComboSelection(dialog, Item::Justification) - 1, 0);
    }
    stuff.vertical = GetDlgItemUnits(dialog, Item::Vertical, CurrentMeasurementUnit);
    RepaintPreviewNow(stuff);
}

int PositionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* stuff = static_cast<XYPOSSTUFF*>(userData);
    if (!stuff)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        InitPositionDialog(dialog, *stuff);
        return 1;
    case WM_COMMAND:
        break;
    default:
        return 0;
    }
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        ReadOffsets(dialog, *stuff);
        if (stuff->kind != PositionKind::SmartShapeText) {
            if (int32_t* alignment = AlignmentOf(*stuff))
                *alignment = std::max(GetDlgComboSelection(dialog, Item::Alignment) - 1, 0);
            if (int32_t* justification = JustificationOf(*stuff))
                *justification = std::max(GetDlgComboSelection(dialog, Item::Justification) - 1, 0);
            if (bool* expand = ExpandOf(*stuff))
                *expand = IsDlgItemChecked(dialog, Item::Expand) != 0;
        }
        EndDialogBool(dialog, TRUE);
        return 1;
    case IDCANCEL:
        EndDialogBool(dialog, FALSE);
        return 1;
    case Item::Alignment:
    case Item::Justification:
        if (code != CBN_SELCHANGE)
            return 0;
        OnChoiceChanged(dialog, *stuff);
        return 1;
    case Item::Horizontal:
    case Item::Vertical:
        if (code != EN_KILLFOCUS)
            return 0;
        ReadOffsets(dialog, *stuff);
        RepaintPreviewNow(*stuff);
        return 1;
    case Item::Expand:
        if (bool* expand = ExpandOf(*stuff))
            *expand = IsDlgItemChecked(dialog, Item::Expand) != 0;
        RepaintPreviewNow(*stuff);
        return 1;
    default:
        return 0;
    }
}

// The settings block the measure tool edits: the one of numbers at a system's start when the region shows only
// those, else the one of every other number.
bool EditsStartSettings(const MeasNumbScorePartData& d) {
    return (d.flags & MeasNumbScorePartData::kAtSystemStart) && !(d.flags & MeasNumbScorePartData::kEveryN);
}

int32_t RegionAlignment(const MeasNumbScorePartData& d, bool start) {
    return start ? d.flags & MeasNumbScorePartData::kStartAlignMask
                 : (d.flags & MeasNumbScorePartData::kMultipleAlignMask) >> 2;
}

void SetRegionAlignment(MeasNumbScorePartData& d, bool start, int32_t alignment) {
    const uint16_t mask = start ? MeasNumbScorePartData::kStartAlignMask : MeasNumbScorePartData::kMultipleAlignMask;
    const auto bits = static_cast<uint16_t>((alignment & 3) << (start ? 0 : 2));
    d.flags = static_cast<uint16_t>((d.flags & ~mask) | bits);
}

} // namespace

void DrawPositionPreview(const XYPOSSTUFF& stuff, const RECT& client) {
    GState& g = GetGState();
    const int32_t originX = g.originX, originY = g.originY, pageHeight = g.pageHeight;
    g.SetOrigin(0, 0);
    g.SetPageHeight(0);
    const int32_t space = g.MVPUToDeviceY(kPreviewStaffSpace);
    const int32_t middleDevice = (client.top + client.bottom) / 2;
    const int32_t h = middleDevice - 2 * space;
    const int32_t left = g.DeviceToMVPUX(client.left), right = g.DeviceToMVPUX(client.right);
    const int32_t centre = (left + right) / 2;
    const int32_t top = -g.DeviceToMVPUY(h), middle = -g.DeviceToMVPUY(middleDevice);
    const auto x = static_cast<float>(stuff.horizontal), y = static_cast<float>(stuff.vertical);
    if (const auto* numbers = dynamic_cast<const MEASNUMSTUFF*>(&stuff)) {
        DrawStaffLines(left, right, top);
        const float inset = 1;
        DrawBarline(static_cast<float>(left) + inset, static_cast<float>(top));
        DrawBarline(static_cast<float>(right) - inset, static_cast<float>(top));
        const int32_t reference = numbers->alignment == PositionAlign::Right    ? right
                                  : numbers->alignment == PositionAlign::Centre ? centre
                                                                                : left;
        const int16_t last =
            numbers->settings[1] > numbers->measure ? static_cast<int16_t>(numbers->settings[1]) : numbers->measure;
        const int settings = numbers->settings[0];
        const int32_t width = DrawMeasureNumberText(numbers->region, numbers->measure, last, settings, 0, 0, false);
        const float at =
            JustifiedX(static_cast<float>(reference) + x, static_cast<float>(width), numbers->justification);
        DrawMeasureNumberText(numbers->region, numbers->measure, last, settings, static_cast<int32_t>(at),
                              top + stuff.vertical, true);
    } else if (IsNameKind(stuff.kind)) {
        const int32_t* justification = JustificationOf(const_cast<XYPOSSTUFF&>(stuff));
        EGraphicsContext* c = CurrentContext();
        if (stuff.kind == PositionKind::StaffName) {
            DrawStaffLines(centre, right, top);
            if (c)
                c->Line(static_cast<float>(centre), static_cast<float>(top), static_cast<float>(centre),
                        static_cast<float>(top - kPreviewStaffHeight));
            DrawPreviewText(*TextOf(stuff), static_cast<float>(centre) + x, static_cast<float>(top) + y,
                            justification ? *justification : 0);
        } else {
            DrawStaffLines(centre, right, middle + kGroupStaffGap + kPreviewStaffHeight);
            DrawStaffLines(centre, right, middle - kGroupStaffGap);
            if (c) {
                c->Line(static_cast<float>(centre), static_cast<float>(middle + kGroupStaffGap + kPreviewStaffHeight),
                        static_cast<float>(centre), static_cast<float>(middle - kGroupStaffGap - kPreviewStaffHeight));
                c->Line(static_cast<float>(left), static_cast<float>(middle), static_cast<float>(right),
                        static_cast<float>(middle));
            }
            DrawPreviewText(*TextOf(stuff), static_cast<float>(centre) + x, static_cast<float>(middle) + y,
                            justification ? *justification : 0);
        }
    } else if (const std::u16string* text = TextOf(stuff)) {
        // The shape stands for itself as a line through the middle; its text at the offsets from the line's start.
        if (EGraphicsContext* c = CurrentContext())
            c->Line(static_cast<float>(left + kPreviewStaffSpace), static_cast<float>(middle),
                    static_cast<float>(right - kPreviewStaffSpace), static_cast<float>(middle));
        DrawPreviewText(*text, static_cast<float>(left + kPreviewStaffSpace) + x, static_cast<float>(middle) + y,
                        PositionAlign::Left);
    }
    g.SetOrigin(originX, originY);
    g.SetPageHeight(pageHeight);
}

bool RunPositionDialog(XYPOSSTUFF& stuff, HWND parent) {
    const WORD dialog = stuff.kind == PositionKind::MeasureNumbers ? Item::kMeasureNumberTemplate : Item::kNameTemplate;
    const bool confirmed = RunModalDialogBool(dialog, PositionDialogProc, parent, &stuff, ResourceLibraryHandle);
    stuff.preview = nullptr;
    return confirmed;
}

bool EditTextPosition(int textIndex, SmartLineStyle& style, HWND parent) {
    SmartShapeTextStuff stuff;
    stuff.kind = PositionKind::SmartShapeText;
    stuff.titleId = PositionCaption::SmartShapeText;
    stuff.textIndex = textIndex;
    if (const int16_t id = style.GetTextID(textIndex); id > 0) {
        const ScvUString text = LoadPlainText(kSmartShapeTextTag, static_cast<uint16_t>(id));
        if (text.GetText())
            stuff.text = text.GetText();
    }
    const LineStyleTextPosition before = style.GetTextPosition(textIndex);
    stuff.horizontal = before.horizontal;
    stuff.vertical = before.vertical;
    if (!RunPositionDialog(stuff, parent))
        return false;
    const LineStyleTextPosition after{std::clamp<int32_t>(stuff.horizontal, INT16_MIN, INT16_MAX),
                                      std::clamp<int32_t>(stuff.vertical, INT16_MIN, INT16_MAX)};
    if (after.horizontal == before.horizontal && after.vertical == before.vertical)
        return false;
    style.SetTextPosition(textIndex, after);
    return true;
}

bool EditMeasureNumberPosition(HWND parent, const MeasNumbRegion& region, int16_t measure, int32_t& horizontal,
                               int32_t& vertical, const MENSORFONT& font, const int32_t settings[2], int32_t& alignment,
                               int32_t& justification) {
    MEASNUMSTUFF stuff;
    stuff.kind = PositionKind::MeasureNumbers;
    stuff.titleId = PositionCaption::MeasureNumbers;
    stuff.region = region;
    stuff.measure = measure;
    stuff.font = font;
    stuff.settings[0] = settings[0];
    stuff.settings[1] = settings[1];
    stuff.horizontal = horizontal;
    stuff.vertical = vertical;
    stuff.alignment = alignment;
    stuff.justification = justification;
    if (!RunPositionDialog(stuff, parent))
        return false;
    horizontal = stuff.horizontal;
    vertical = stuff.vertical;
    alignment = stuff.alignment;
    justification = stuff.justification;
    return true;
}

bool EditStaffNamePosition(NamePos& position, int16_t staff, HWND parent, bool abbreviated, int, int16_t captionId) {
    STAFFNAMESTUFF stuff;
    stuff.kind = PositionKind::StaffName;
    stuff.titleId = captionId;
    stuff.text = GetStaffNameText(staff, abbreviated);
    if (stuff.text.empty())
        stuff.text = LoadWideString(LibraryString::InstrumentName);
    int16_t h = 0, v = 0;
    position.GetPosition(h, v);
    stuff.horizontal = h, stuff.vertical = v;
    stuff.justification = position.GetJustification();
    stuff.alignment = position.GetAlignment();
    stuff.expand = position.IsExpanded();
    if (!RunPositionDialog(stuff, parent))
        return false;
    const auto clamp16 = [](int32_t value) {
        return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    };
    // A hidden name stays hidden: the dialog edits where it stands, not whether it shows.
    const bool hidden = position.IsHidden();
    position.Set(clamp16(stuff.horizontal), clamp16(stuff.vertical), position.UsesOwnPosition(), stuff.justification,
                 stuff.alignment, stuff.expand);
    position.SetHidden(hidden);
    return true;
}

bool EditStaffNamePositionOf(HWND parent, bool abbreviated, NamePos& position, int16_t staff) {
    return EditStaffNamePosition(position, staff, parent, abbreviated, 0,
                                 abbreviated ? PositionCaption::StaffNameAbbreviated : PositionCaption::StaffNameFull);
}

bool EditMeasureNumberPositionOfSelection(HWND parent) {
    const int16_t measure = IsCurrentRegionEmpty() ? int16_t{1} : GetCurrentRegion(false).start.meas;
    // Reading the regions may number them: that belongs to the same step, and goes when the dialog is cancelled.
    if (StartEditTransaction(PositionCaption::MeasureNumbers) == 0)
        return false;
    MeasNumbRegionListEditor regions(measure, true);
    for (int i = 0; i < regions.Count(); ++i) {
        MeasNumbRegion region;
        if (!regions.GetRegion(i, region) || !region.Covers(measure))
            continue;
        MeasNumbScorePartData d = region.GetData();
        const bool start = EditsStartSettings(d);
        int16_t& xdisp = start ? d.startxdisp : d.multiplexdisp;
        int16_t& ydisp = start ? d.startydisp : d.multipleydisp;
        int32_t horizontal = xdisp, vertical = ydisp;
        int32_t alignment = RegionAlignment(d, start), justification = alignment;
        const int32_t settings[2] = {start ? 0 : 1, measure};
        if (!EditMeasureNumberPosition(parent, region, measure, horizontal, vertical,
                                       start ? d.startFont : d.multipleFont, settings, alignment, justification))
            break;
        xdisp = static_cast<int16_t>(std::clamp<int32_t>(horizontal, INT16_MIN, INT16_MAX));
        ydisp = static_cast<int16_t>(std::clamp<int32_t>(vertical, INT16_MIN, INT16_MAX));
        SetRegionAlignment(d, start, alignment);
        const bool score = (region.flag & MeasNumbRegion::kPartUsesScoreData) || GetCurrentPartId() == 0;
        region.SetData(d, score);
        regions.SetRegion(i, region);
        regions.Save();
        EndEditTransaction(true, true);
        UpdateScoreViews(ViewUpdateHint::Full);
        return true;
    }
    CancelEditTransaction();
    return false;
}
