#pragma once
// The four-character record codes of the plug-in record calls, by the names plug-ins know them by: the first
// character in the most significant byte ("otDO" is 0x6F74444F). In the counted codes the first character is 'O',
// 'D' or 'E', the second byte an incident count and the last two the older two-character tag; their names give the
// count in decimal ("O2SS" is 0x4F025353).

#include <cstdint>

constexpr uint32_t MakeRecordCode(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(d));
}
// A counted code: the family letter, the incident count and the tag.
constexpr uint32_t MakeCountedCode(char family, uint8_t count, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(family)) << 24 | static_cast<uint32_t>(count) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8 | static_cast<uint32_t>(static_cast<uint8_t>(d));
}

namespace RecordCode {
// Others records with handlers of their own.
inline constexpr uint32_t otDO = MakeRecordCode('o', 't', 'D', 'O');
inline constexpr uint32_t O3DO = MakeCountedCode('O', 3, 'D', 'O');
inline constexpr uint32_t otDY = MakeRecordCode('o', 't', 'D', 'Y');
inline constexpr uint32_t SODY = MakeRecordCode('S', 'O', 'D', 'Y');
inline constexpr uint32_t SODT = MakeRecordCode('S', 'O', 'D', 'T');
inline constexpr uint32_t SOMC = MakeRecordCode('S', 'O', 'M', 'C');
inline constexpr uint32_t otRU = MakeRecordCode('o', 't', 'R', 'U');
inline constexpr uint32_t SORU = MakeRecordCode('S', 'O', 'R', 'U');
inline constexpr uint32_t O2BR = MakeCountedCode('O', 2, 'B', 'R');
inline constexpr uint32_t SOES = MakeRecordCode('S', 'O', 'E', 'S');
inline constexpr uint32_t SOIS = MakeRecordCode('S', 'O', 'I', 'S');
inline constexpr uint32_t SOSC = MakeRecordCode('S', 'O', 'S', 'C');
inline constexpr uint32_t SOSS = MakeRecordCode('S', 'O', 'S', 'S');
inline constexpr uint32_t O2SS = MakeCountedCode('O', 2, 'S', 'S');
inline constexpr uint32_t SOMS = MakeRecordCode('S', 'O', 'M', 'S');
inline constexpr uint32_t SOIu = MakeRecordCode('S', 'O', 'I', 'u');
inline constexpr uint32_t SOTX = MakeRecordCode('S', 'O', 'T', 'X');
inline constexpr uint32_t O2pT = MakeCountedCode('O', 2, 'p', 'T');
inline constexpr uint32_t otOC = MakeRecordCode('o', 't', 'O', 'C');
inline constexpr uint32_t otMG = MakeRecordCode('o', 't', 'M', 'G');
inline constexpr uint32_t SOSY = MakeRecordCode('S', 'O', 'S', 'Y');
inline constexpr uint32_t O8SY = MakeCountedCode('O', 8, 'S', 'Y');
inline constexpr uint32_t O11SY = MakeCountedCode('O', 11, 'S', 'Y');
inline constexpr uint32_t SOMN = MakeRecordCode('S', 'O', 'M', 'N');
inline constexpr uint32_t otMN = MakeRecordCode('o', 't', 'M', 'N');
inline constexpr uint32_t SODi = MakeRecordCode('S', 'O', 'D', 'i');
inline constexpr uint32_t SOls = MakeRecordCode('S', 'O', 'l', 's');
inline constexpr uint32_t SOfg = MakeRecordCode('S', 'O', 'f', 'g');
inline constexpr uint32_t SOIV = MakeRecordCode('S', 'O', 'I', 'V');
inline constexpr uint32_t SOBK = MakeRecordCode('S', 'O', 'B', 'K');
inline constexpr uint32_t SOFN = MakeRecordCode('S', 'O', 'F', 'N');
inline constexpr uint32_t O4IX = MakeCountedCode('O', 4, 'I', 'X');
inline constexpr uint32_t O9fI = MakeCountedCode('O', 9, 'f', 'I');
// Family records the typed record functions name: enclosures, the four kinds of staff list, a staff list's name,
// a text-repeat style's text and a chord suffix's tones.
inline constexpr uint32_t otDe = MakeRecordCode('o', 't', 'D', 'e');
inline constexpr uint32_t otDC = MakeRecordCode('o', 't', 'D', 'C');
inline constexpr uint32_t otdc = MakeRecordCode('o', 't', 'd', 'c');
inline constexpr uint32_t otIO = MakeRecordCode('o', 't', 'I', 'O');
inline constexpr uint32_t otio = MakeRecordCode('o', 't', 'i', 'o');
inline constexpr uint32_t osDc = MakeRecordCode('o', 's', 'D', 'c');
inline constexpr uint32_t osRT = MakeRecordCode('o', 's', 'R', 'T');
inline constexpr uint32_t onIK = MakeRecordCode('o', 'n', 'I', 'K');
// Refused on every operation.
inline constexpr uint32_t O2DS = MakeCountedCode('O', 2, 'D', 'S');
inline constexpr uint32_t O2FY = MakeCountedCode('O', 2, 'F', 'Y');
// Others records the tag factory makes buffers for.
inline constexpr uint32_t SOPS = MakeRecordCode('S', 'O', 'P', 'S');
inline constexpr uint32_t SORS = MakeRecordCode('S', 'O', 'R', 'S');
inline constexpr uint32_t SOSD = MakeRecordCode('S', 'O', 'S', 'D');
inline constexpr uint32_t otSD = MakeRecordCode('o', 't', 'S', 'D');

// Details records with handlers of their own.
inline constexpr uint32_t SDGF = MakeRecordCode('S', 'D', 'G', 'F');
inline constexpr uint32_t SDCh = MakeRecordCode('S', 'D', 'C', 'h');
inline constexpr uint32_t E2Ch = MakeCountedCode('E', 2, 'C', 'h');
inline constexpr uint32_t E3TP = MakeCountedCode('E', 3, 'T', 'P');
inline constexpr uint32_t edac = MakeRecordCode('e', 'd', 'a', 'c');
inline constexpr uint32_t edED = MakeRecordCode('e', 'd', 'E', 'D');
inline constexpr uint32_t dtME = MakeRecordCode('d', 't', 'M', 'E');
inline constexpr uint32_t edCN = MakeRecordCode('e', 'd', 'C', 'N');
inline constexpr uint32_t E2cn = MakeCountedCode('E', 2, 'c', 'n');
inline constexpr uint32_t E2Ah = MakeCountedCode('E', 2, 'A', 'h');
inline constexpr uint32_t edIM = MakeRecordCode('e', 'd', 'I', 'M');
inline constexpr uint32_t D21HI = MakeCountedCode('D', 21, 'H', 'I');
inline constexpr uint32_t D21HY = MakeCountedCode('D', 21, 'H', 'Y');
// Family records the typed record functions name: secondary beam breaks, the entry record `ete` and the measure's
// text detail.
inline constexpr uint32_t edsB = MakeRecordCode('e', 'd', 's', 'B');
inline constexpr uint32_t eteE = MakeRecordCode('e', 't', 'e', 'E');
inline constexpr uint32_t dtmt = MakeRecordCode('d', 't', 'm', 't');
// Refused on every operation.
inline constexpr uint32_t dtDF = MakeRecordCode('d', 't', 'D', 'F');
inline constexpr uint32_t dsDN = MakeRecordCode('d', 's', 'D', 'N');
// A Details record the tag factory makes buffers for.
inline constexpr uint32_t SDNG = MakeRecordCode('S', 'D', 'N', 'G');

// The document's clef definitions.
inline constexpr uint32_t gbcf = MakeRecordCode('g', 'b', 'c', 'f');

// Preference records served by the host's preference kinds.
inline constexpr uint32_t pfLA = MakeRecordCode('p', 'f', 'L', 'A');
inline constexpr uint32_t pfTP = MakeRecordCode('p', 'f', 'T', 'P');
inline constexpr uint32_t pfcp = MakeRecordCode('p', 'f', 'c', 'p');
inline constexpr uint32_t pfdf = MakeRecordCode('p', 'f', 'd', 'f');
inline constexpr uint32_t pfgp = MakeRecordCode('p', 'f', 'g', 'p');
inline constexpr uint32_t pfFB = MakeRecordCode('p', 'f', 'F', 'B');
inline constexpr uint32_t pfmc = MakeRecordCode('p', 'f', 'm', 'c');
// Preference records the plug-in library serves from the older Others incidents: by a table of field locations...
inline constexpr uint32_t pfPL = MakeRecordCode('p', 'f', 'P', 'L');
inline constexpr uint32_t pfDP = MakeRecordCode('p', 'f', 'D', 'P');
inline constexpr uint32_t pfSI = MakeRecordCode('p', 'f', 'S', 'I');
inline constexpr uint32_t pfMS = MakeRecordCode('p', 'f', 'M', 'S');
inline constexpr uint32_t pfPF = MakeRecordCode('p', 'f', 'P', 'F');
inline constexpr uint32_t pfRP = MakeRecordCode('p', 'f', 'R', 'P');
inline constexpr uint32_t pfPB = MakeRecordCode('p', 'f', 'P', 'B');
inline constexpr uint32_t pfSS = MakeRecordCode('p', 'f', 'S', 'S');
inline constexpr uint32_t pfEX = MakeRecordCode('p', 'f', 'E', 'X');
// ...or as runs of whole incidents.
inline constexpr uint32_t pfGD = MakeRecordCode('p', 'f', 'G', 'D');
inline constexpr uint32_t pfGG = MakeRecordCode('p', 'f', 'G', 'G');
inline constexpr uint32_t pfGb = MakeRecordCode('p', 'f', 'G', 'b');
inline constexpr uint32_t pfGd = MakeRecordCode('p', 'f', 'G', 'd');
inline constexpr uint32_t pfGs = MakeRecordCode('p', 'f', 'G', 's');
inline constexpr uint32_t pfMM = MakeRecordCode('p', 'f', 'M', 'M');
inline constexpr uint32_t pfND = MakeRecordCode('p', 'f', 'N', 'D');
inline constexpr uint32_t pfNd = MakeRecordCode('p', 'f', 'N', 'd');
inline constexpr uint32_t pfSC = MakeRecordCode('p', 'f', 'S', 'C');
inline constexpr uint32_t pfSN = MakeRecordCode('p', 'f', 'S', 'N');
inline constexpr uint32_t pfSP = MakeRecordCode('p', 'f', 'S', 'P');
inline constexpr uint32_t pfSl = MakeRecordCode('p', 'f', 'S', 'l');
inline constexpr uint32_t pfTC = MakeRecordCode('p', 'f', 'T', 'C');
inline constexpr uint32_t pfTI = MakeRecordCode('p', 'f', 'T', 'I');
inline constexpr uint32_t pfTX = MakeRecordCode('p', 'f', 'T', 'X');
inline constexpr uint32_t pfTp = MakeRecordCode('p', 'f', 'T', 'p');
inline constexpr uint32_t pfTs = MakeRecordCode('p', 'f', 'T', 's');
// The older Others records that hold the runs.
inline constexpr uint32_t ot04 = MakeRecordCode('o', 't', '0', '4');
inline constexpr uint32_t ot25 = MakeRecordCode('o', 't', '2', '5');
inline constexpr uint32_t ot26 = MakeRecordCode('o', 't', '2', '6');
inline constexpr uint32_t ot40 = MakeRecordCode('o', 't', '4', '0');
inline constexpr uint32_t ot52 = MakeRecordCode('o', 't', '5', '2');
inline constexpr uint32_t ot66 = MakeRecordCode('o', 't', '6', '6');
inline constexpr uint32_t ot77 = MakeRecordCode('o', 't', '7', '7');
inline constexpr uint32_t ot78 = MakeRecordCode('o', 't', '7', '8');
inline constexpr uint32_t ot79 = MakeRecordCode('o', 't', '7', '9');
inline constexpr uint32_t ot80 = MakeRecordCode('o', 't', '8', '0');
inline constexpr uint32_t ot84 = MakeRecordCode('o', 't', '8', '4');
inline constexpr uint32_t ot85 = MakeRecordCode('o', 't', '8', '5');
inline constexpr uint32_t ot86 = MakeRecordCode('o', 't', '8', '6');
inline constexpr uint32_t ot88 = MakeRecordCode('o', 't', '8', '8');
inline constexpr uint32_t ot90 = MakeRecordCode('o', 't', '9', '0');
inline constexpr uint32_t ot91 = MakeRecordCode('o', 't', '9', '1');
inline constexpr uint32_t ot94 = MakeRecordCode('o', 't', '9', '4');
inline constexpr uint32_t ot98 = MakeRecordCode('o', 't', '9', '8');
} // namespace RecordCode
