// A colour swatch before it is attached holds black and no dialog; attached it keeps the owner's value, and a
// detached swatch keeps its colour while it no longer shows it.

#include "Scv/Dialogs/ColorSwatchButton.h"

#include <gtest/gtest.h>

TEST(ColorSwatch, UnattachedAttachedAndDetached) {
    ColorSwatch swatch;
    EXPECT_EQ(swatch.GetColor(), COLORREF{0});
    EXPECT_EQ(swatch.Dialog(), nullptr);
    EXPECT_EQ(swatch.ControlId(), 0);
    EXPECT_EQ(swatch.ownerValue, 0);
    swatch.SetColor(0x00336699);
    EXPECT_EQ(swatch.GetColor(), COLORREF{0x00336699}) << "an unattached swatch keeps a colour it is given";
    swatch.Attach(nullptr, 34, 0x00FF0000, 7);
    EXPECT_EQ(swatch.GetColor(), COLORREF{0x00FF0000});
    EXPECT_EQ(swatch.ControlId(), 34);
    EXPECT_EQ(swatch.ownerValue, 7);
    swatch.Detach();
    EXPECT_EQ(swatch.Dialog(), nullptr);
    EXPECT_EQ(swatch.GetColor(), COLORREF{0x00FF0000});
    EXPECT_EQ(swatch.ownerValue, 7);
}
