#pragma once
// The PostScript context writing into a file of a scratch folder, with the measuring context begun on the screen,
// and the tools that read PostScript back: Ghostscript renders it, t1disasm reads its fonts.

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Post/PSDocument.h"
#include "Mensor/Post/PSFontDownload.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// Pages of US letter, drawn by a hook of the test.
class TestPages : public PageOutputServices {
public:
    bool GetPageSpec(int16_t page, int32_t& width, int32_t& height, int16_t& percent, int16_t& flags) override {
        width = 2448, height = 3168, percent = 100, flags = 0;
        return page >= 1;
    }
    bool DrawPage(int16_t, int32_t, const RECT*) override {
        if (draw)
            draw();
        return true;
    }
    void (*draw)() = nullptr;
};

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A fresh current document and the PostScript context.
class PostScriptTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        RegisterSubsystem<PageOutputServices>(&pages);
        path = folder.File("out.ps");
    }
    void TearDown() override {
        EndOutput();
        ScoreTest::TearDown();
    }
    // Output type 8 with the context begun on the screen (96 dpi) and the file open.
    void BeginOutput() {
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        ASSERT_TRUE(g.BeginDrawing(100, OutputType::PostScriptFile, 0));
        context = &PostScriptContext();
        context->ResetState();
        context->OutputFile().SetPathAnsi(path.c_str());
        ASSERT_EQ(context->OpenOutputFile(2), 0);
    }
    void EndOutput() {
        if (!context)
            return;
        context->CloseOutput(false);
        GetGState().EndDrawing();
        context = nullptr;
    }
    // What was written so far (the file closed).
    std::string Written() {
        EndOutput();
        return folder.Read("out.ps");
    }
    // Runs a drawing and gives what it wrote.
    template <class Draw> std::string Capture(Draw draw) {
        BeginOutput();
        draw(*context);
        return Written();
    }

    ScratchFolder folder;
    std::string path;
    TestPages pages;
    EGraphicsContextPostScript* context = nullptr;
};
