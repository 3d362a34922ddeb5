/*
 * Gathers views by walking the document template's documents and each document's views, keeping
 * those that dynamic_cast accepts as CScorvoView. Without an application or a template the list
 * comes back empty.
 */
#include "Scv/PlugIns/Host/OpenScoreViews.h"

#include "Scv/Win/Shell/DocTemplate.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoView.h"

std::vector<CScorvoView*> OpenScoreViews() {
    std::vector<CScorvoView*> views;
    SVScorvoApp* app = GetScorvoApp();
    SVScvMultiDocTemplate* docTemplate = app ? app->GetDocTemplate() : nullptr;
    if (!docTemplate)
        return views;
    for (CDocument* document : docTemplate->Documents())
        for (CView* view : document->Views())
            if (auto* score = dynamic_cast<CScorvoView*>(view))
                views.push_back(score);
    return views;
}
