/*
 * Writes a two-part score as text straight into a stream: the whole melody part first, then the
 * whole bass part, each measure by measure, with Note supplying the text of one note at a time.
 * Pitches depend on nothing but the measure and note number, so equal counts give equal files.
 */
#include "BenchMusicXml.h"

#include <fstream>
#include <string>

namespace {

constexpr int kMelodyNotes = 8;
constexpr int kBassNotes = 4;
constexpr int kNotesPerMeasure = kMelodyNotes + kBassNotes;
constexpr const char* kSteps = "CDEFGAB";

// A note of the given step above C of the octave, its length in halves of a quarter.
std::string Note(int step, int octave, int length, const char* type) {
    // The second modulo keeps the index within 0 to 6 for a negative step too. Step 8 from octave
    // 4 gives letter 1, D, in octave 4 + 8 / 7 = 5.
    const int letter = ((step % 7) + 7) % 7;
    std::string text = "<note><pitch><step>" + std::string(1, kSteps[letter]) + "</step>";
    // MusicXML states the sounding pitch, so the key signature alone would leave F natural.
    if (kSteps[letter] == 'F')
        text += "<alter>1</alter>";
    text += "<octave>" + std::to_string(octave + step / 7) + "</octave></pitch><duration>" + std::to_string(length) +
            "</duration><voice>1</voice><type>" + type + "</type></note>\n";
    return text;
}

} // namespace

int64_t WriteBenchMusicXml(const std::filesystem::path& path, int64_t notes) {
    // Rounds up to whole measures: 13 notes become (13 + 11) / 12 = 2 measures, 24 notes.
    const int64_t measures = (notes + kNotesPerMeasure - 1) / kNotesPerMeasure;
    std::ofstream out(path, std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.0\">\n<part-list>"
           "<score-part id=\"P1\"><part-name>Melody</part-name></score-part>"
           "<score-part id=\"P2\"><part-name>Bass</part-name></score-part></part-list>\n";
    // With two divisions to the quarter, eight eighths of duration 1 and four quarters of duration
    // 2 both fill the 8 units of a 4/4 measure.
    const char* attributes = "<attributes><divisions>2</divisions><key><fifths>1</fifths></key>"
                             "<time><beats>4</beats><beat-type>4</beat-type></time>";
    for (int part = 1; part <= 2; ++part) {
        out << "<part id=\"P" << part << "\">\n";
        for (int64_t m = 1; m <= measures; ++m) {
            out << "<measure number=\"" << m << "\">\n";
            if (m == 1)
                out << attributes
                    << (part == 1 ? "<clef><sign>G</sign><line>2</line></clef>"
                                  : "<clef><sign>F</sign><line>4</line></clef>")
                    << "</attributes>\n";
            const int count = part == 1 ? kMelodyNotes : kBassNotes;
            for (int n = 0; n < count; ++n) {
                // Steps stay within 0 to 8, as measure 1 shows: 3, 4, 5, 6, 7, 8, 0, 1.
                const int step = static_cast<int>((m * 3 + n) % 9);
                out << (part == 1 ? Note(step, 4, 1, "eighth") : Note(step, 2, 2, "quarter"));
            }
            out << "</measure>\n";
        }
        out << "</part>\n";
    }
    out << "</score-partwise>\n";
    // A failed open leaves the stream failed, so the loops write nothing and the result is 0.
    return out ? measures * kNotesPerMeasure : 0;
}
