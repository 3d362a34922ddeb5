<!-- The elements of a MusicXML score that the program's converter writes, shared by the partwise and the timewise
     document types. Written for the program; it describes the converter's own output. -->
<!ENTITY % step-names "C | D | E | F | G | A | B">
<!ELEMENT work (work-title?)>
<!ELEMENT work-title (#PCDATA)>
<!ELEMENT movement-title (#PCDATA)>
<!ELEMENT identification (creator*, rights*, encoding?)>
<!ELEMENT rights (#PCDATA)>
<!ELEMENT creator (#PCDATA)>
<!ATTLIST creator type CDATA #IMPLIED>
<!ELEMENT encoding (software*)>
<!-- The staff size (millimetres of 40 tenths) and the page in tenths. -->
<!ELEMENT defaults (scaling?, page-layout?, system-layout?, staff-layout*)>
<!ELEMENT system-layout (system-distance?, top-system-distance?)>
<!ELEMENT system-distance (#PCDATA)>
<!ELEMENT top-system-distance (#PCDATA)>
<!ELEMENT scaling (millimeters, tenths)>
<!ELEMENT millimeters (#PCDATA)>
<!ELEMENT tenths (#PCDATA)>
<!ELEMENT page-layout ((page-height, page-width)?, page-margins*)>
<!ELEMENT page-height (#PCDATA)>
<!ELEMENT page-width (#PCDATA)>
<!ELEMENT page-margins (left-margin, right-margin, top-margin, bottom-margin)>
<!ATTLIST page-margins type (odd | even | both) #IMPLIED>
<!ELEMENT left-margin (#PCDATA)>
<!ELEMENT right-margin (#PCDATA)>
<!ELEMENT top-margin (#PCDATA)>
<!ELEMENT bottom-margin (#PCDATA)>
<!ELEMENT software (#PCDATA)>
<!ELEMENT part-list (part-group*, score-part, (part-group | score-part)*)>
<!ELEMENT part-group (group-name?, group-abbreviation?, group-symbol?, group-barline?)>
<!ATTLIST part-group type (start | stop) #REQUIRED number CDATA "1">
<!ELEMENT group-name (#PCDATA)>
<!ELEMENT group-abbreviation (#PCDATA)>
<!ELEMENT group-symbol (#PCDATA)>
<!ELEMENT group-barline (#PCDATA)>
<!ELEMENT score-part (part-name, part-abbreviation?, score-instrument*, midi-instrument*)>
<!ATTLIST score-part id ID #REQUIRED>
<!ELEMENT part-name (#PCDATA)>
<!ELEMENT part-abbreviation (#PCDATA)>
<!ELEMENT score-instrument (instrument-name)>
<!ATTLIST score-instrument id ID #REQUIRED>
<!ELEMENT instrument-name (#PCDATA)>
<!ELEMENT midi-instrument (midi-channel?, midi-bank?, midi-program?, midi-unpitched?, volume?, pan?)>
<!ATTLIST midi-instrument id IDREF #REQUIRED>
<!ELEMENT midi-channel (#PCDATA)>
<!ELEMENT midi-bank (#PCDATA)>
<!ELEMENT midi-program (#PCDATA)>
<!ELEMENT midi-unpitched (#PCDATA)>
<!ELEMENT volume (#PCDATA)>
<!ELEMENT pan (#PCDATA)>
<!ENTITY % music-data
    "(print | attributes | note | backup | forward | direction | harmony | figured-bass | sound | barline)*">
<!ELEMENT print (system-layout?, staff-layout*, measure-numbering?)>
<!ELEMENT measure-numbering (#PCDATA)>
<!ELEMENT staff-layout (staff-distance?)>
<!ATTLIST staff-layout number CDATA #IMPLIED>
<!ELEMENT staff-distance (#PCDATA)>
<!ATTLIST print new-system (yes | no) #IMPLIED new-page (yes | no) #IMPLIED>
<!ELEMENT attributes (divisions?, key*, time?, staves?, part-symbol?, clef*, staff-details*, transpose?,
                      measure-style*)>
<!ELEMENT measure-style (multiple-rest)>
<!ELEMENT multiple-rest (#PCDATA)>
<!ELEMENT part-symbol (#PCDATA)>
<!ELEMENT staff-details (staff-lines?, staff-tuning*)>
<!ATTLIST staff-details number CDATA #IMPLIED>
<!ELEMENT staff-lines (#PCDATA)>
<!ELEMENT staff-tuning (tuning-step, tuning-alter?, tuning-octave)>
<!ATTLIST staff-tuning line CDATA #REQUIRED>
<!ELEMENT tuning-step (#PCDATA)>
<!ELEMENT tuning-alter (#PCDATA)>
<!ELEMENT tuning-octave (#PCDATA)>
<!ELEMENT transpose (diatonic?, chromatic, octave-change?)>
<!ELEMENT diatonic (#PCDATA)>
<!ELEMENT chromatic (#PCDATA)>
<!ELEMENT octave-change (#PCDATA)>
<!ELEMENT divisions (#PCDATA)>
<!ELEMENT key ((cancel?, fifths, mode?) | (key-step, key-alter)*)>
<!ELEMENT key-step (#PCDATA)>
<!ELEMENT key-alter (#PCDATA)>
<!ATTLIST key number CDATA #IMPLIED print-object (yes | no) #IMPLIED>
<!ELEMENT cancel (#PCDATA)>
<!ELEMENT fifths (#PCDATA)>
<!ELEMENT mode (#PCDATA)>
<!ELEMENT time ((beats, beat-type)+ | senza-misura)>
<!ATTLIST time symbol (common | cut | single-number | note | dotted-note | normal) #IMPLIED
    print-object (yes | no) #IMPLIED>
<!ELEMENT senza-misura (#PCDATA)>
<!ELEMENT beats (#PCDATA)>
<!ELEMENT beat-type (#PCDATA)>
<!ELEMENT staves (#PCDATA)>
<!ELEMENT clef (sign, line?, clef-octave-change?)>
<!ATTLIST clef number CDATA #IMPLIED>
<!ELEMENT sign (#PCDATA)>
<!ELEMENT line (#PCDATA)>
<!ELEMENT clef-octave-change (#PCDATA)>
<!ELEMENT note (grace?, cue?, chord?, (pitch | unpitched | rest), duration?, tie*, instrument?, voice?, type?, dot*,
                accidental?, time-modification?, stem?, notehead?, staff?, beam*, notations*, lyric*)>
<!ELEMENT stem (#PCDATA)>
<!ELEMENT instrument EMPTY>
<!ATTLIST instrument id IDREF #REQUIRED>
<!ELEMENT notehead (#PCDATA)>
<!ATTLIST notehead parentheses (yes | no) #IMPLIED>
<!ELEMENT beam (#PCDATA)>
<!ATTLIST beam number CDATA #IMPLIED>
<!ATTLIST note print-object (yes | no) #IMPLIED>
<!ELEMENT grace EMPTY>
<!ATTLIST grace slash (yes | no) #IMPLIED>
<!ELEMENT chord EMPTY>
<!ELEMENT cue EMPTY>
<!ELEMENT pitch (step, alter?, octave)>
<!ELEMENT unpitched (display-step, display-octave)>
<!ELEMENT display-step (#PCDATA)>
<!ELEMENT display-octave (#PCDATA)>
<!ELEMENT step (#PCDATA)>
<!ELEMENT alter (#PCDATA)>
<!ELEMENT octave (#PCDATA)>
<!ELEMENT rest (display-step, display-octave)?>
<!ATTLIST rest measure (yes | no) #IMPLIED>
<!ELEMENT duration (#PCDATA)>
<!ELEMENT tie EMPTY>
<!ATTLIST tie type (start | stop) #REQUIRED>
<!ELEMENT voice (#PCDATA)>
<!ELEMENT type (#PCDATA)>
<!ATTLIST type size (cue) #IMPLIED>
<!ELEMENT dot EMPTY>
<!ELEMENT accidental (#PCDATA)>
<!ATTLIST accidental cautionary (yes | no) #IMPLIED editorial (yes | no) #IMPLIED parentheses (yes | no) #IMPLIED
                     bracket (yes | no) #IMPLIED>
<!ELEMENT time-modification (actual-notes, normal-notes)>
<!ELEMENT actual-notes (#PCDATA)>
<!ELEMENT normal-notes (#PCDATA)>
<!ELEMENT staff (#PCDATA)>
<!ELEMENT notations (tied | slur | tuplet | glissando | slide | articulations | fermata | ornaments | technical |
                     arpeggiate | non-arpeggiate)*>
<!ELEMENT arpeggiate EMPTY>
<!ATTLIST arpeggiate number CDATA #IMPLIED direction (up | down) #IMPLIED>
<!ELEMENT non-arpeggiate EMPTY>
<!ATTLIST non-arpeggiate type (top | bottom) #REQUIRED number CDATA #IMPLIED>
<!ELEMENT glissando (#PCDATA)>
<!ATTLIST glissando type (start | stop) #REQUIRED number CDATA #IMPLIED
    line-type (solid | dashed | dotted | wavy) #IMPLIED>
<!ELEMENT slide (#PCDATA)>
<!ATTLIST slide type (start | stop) #REQUIRED number CDATA #IMPLIED
    line-type (solid | dashed | dotted | wavy) #IMPLIED>
<!ELEMENT technical (string | fret | fingering | up-bow | down-bow | harmonic | open-string | thumb-position |
    stopped)*>
<!ELEMENT up-bow EMPTY>
<!ELEMENT down-bow EMPTY>
<!ELEMENT harmonic EMPTY>
<!ELEMENT open-string EMPTY>
<!ELEMENT thumb-position EMPTY>
<!ELEMENT stopped EMPTY>
<!ELEMENT string (#PCDATA)>
<!ELEMENT fret (#PCDATA)>
<!ELEMENT slur EMPTY>
<!ATTLIST slur type (start | stop | continue) #REQUIRED number CDATA #IMPLIED placement (above | below) #IMPLIED>
<!ELEMENT tied EMPTY>
<!ATTLIST tied type (start | stop) #REQUIRED>
<!ELEMENT tuplet EMPTY>
<!ATTLIST tuplet type (start | stop) #REQUIRED bracket (yes | no) #IMPLIED>
<!ELEMENT articulations (accent | strong-accent | staccato | tenuto | staccatissimo | spiccato | stress | breath-mark |
                         caesura | doit | falloff | plop | scoop)*>
<!ELEMENT accent EMPTY>
<!ELEMENT strong-accent EMPTY>
<!ELEMENT staccato EMPTY>
<!ELEMENT tenuto EMPTY>
<!ELEMENT staccatissimo EMPTY>
<!ELEMENT spiccato EMPTY>
<!ELEMENT stress EMPTY>
<!ELEMENT breath-mark (#PCDATA)>
<!ELEMENT caesura (#PCDATA)>
<!ELEMENT doit EMPTY>
<!ELEMENT falloff EMPTY>
<!ELEMENT plop EMPTY>
<!ELEMENT scoop EMPTY>
<!ELEMENT fermata EMPTY>
<!ATTLIST fermata type (upright | inverted) #IMPLIED>
<!ELEMENT ornaments ((trill-mark | mordent | turn | inverted-turn | delayed-turn | delayed-inverted-turn |
                      inverted-mordent | shake | wavy-line | tremolo), accidental-mark*)*>
<!ELEMENT accidental-mark (#PCDATA)>
<!ATTLIST accidental-mark placement (above | below) #IMPLIED>
<!ELEMENT inverted-turn EMPTY>
<!ELEMENT delayed-turn EMPTY>
<!ELEMENT delayed-inverted-turn EMPTY>
<!ELEMENT inverted-mordent EMPTY>
<!ELEMENT shake EMPTY>
<!ELEMENT wavy-line EMPTY>
<!ATTLIST wavy-line type (start | stop | continue) #REQUIRED number CDATA #IMPLIED>
<!ELEMENT tremolo (#PCDATA)>
<!ATTLIST tremolo type (start | stop | single | unmeasured) "single">
<!ELEMENT trill-mark EMPTY>
<!ELEMENT mordent EMPTY>
<!ELEMENT turn EMPTY>
<!ELEMENT lyric (syllabic?, text, extend?)>
<!ELEMENT extend EMPTY>
<!ATTLIST lyric number CDATA #IMPLIED default-y CDATA #IMPLIED>
<!ELEMENT syllabic (#PCDATA)>
<!ELEMENT text (#PCDATA)>
<!ELEMENT backup (duration)>
<!ELEMENT forward (duration, voice?, staff?)>
<!ELEMENT direction (direction-type+, offset?, staff?, sound?)>
<!ATTLIST direction placement (above | below) #IMPLIED>
<!ELEMENT direction-type (dynamics | words | metronome | wedge | octave-shift | segno | coda | rehearsal | dashes |
                          bracket | pedal | harp-pedals | damp | damp-all | eyeglasses | accordion-registration)+>
<!-- Signs the program carries as words. -->
<!ELEMENT harp-pedals (pedal-tuning)+>
<!ELEMENT pedal-tuning (pedal-step, pedal-alter)>
<!ELEMENT pedal-step (#PCDATA)>
<!ELEMENT pedal-alter (#PCDATA)>
<!ELEMENT damp EMPTY>
<!ELEMENT damp-all EMPTY>
<!ELEMENT eyeglasses EMPTY>
<!ELEMENT accordion-registration (accordion-high?, accordion-middle?, accordion-low?)>
<!ELEMENT accordion-high EMPTY>
<!ELEMENT accordion-middle (#PCDATA)>
<!ELEMENT accordion-low EMPTY>
<!ENTITY % placed "relative-x CDATA #IMPLIED relative-y CDATA #IMPLIED default-y CDATA #IMPLIED">
<!ELEMENT rehearsal (#PCDATA)>
<!ENTITY % font "font-family CDATA #IMPLIED font-size CDATA #IMPLIED font-weight CDATA #IMPLIED font-style CDATA #IMPLIED">
<!ATTLIST rehearsal %placed; %font; enclosure CDATA #IMPLIED>
<!ELEMENT dashes EMPTY>
<!ATTLIST dashes %placed; type (start | stop | continue) #REQUIRED number CDATA #IMPLIED>
<!ELEMENT bracket EMPTY>
<!ATTLIST bracket %placed; type (start | stop | continue) #REQUIRED number CDATA #IMPLIED line-end CDATA #REQUIRED
                  line-type CDATA #IMPLIED>
<!ELEMENT pedal EMPTY>
<!ATTLIST pedal %placed; type (start | stop | change | continue) #REQUIRED line (yes | no) #IMPLIED
                sign (yes | no) #IMPLIED>
<!ELEMENT segno EMPTY>
<!ELEMENT coda EMPTY>
<!ENTITY % dynamic-marks "p | pp | ppp | pppp | ppppp | pppppp | f | ff | fff | ffff | fffff | ffffff | mp | mf | sf |
                          sfp | sfpp | fp | rf | rfz | sfz | sffz | fz | other-dynamics">
<!ELEMENT dynamics (%dynamic-marks;)*>
<!ATTLIST dynamics relative-x CDATA #IMPLIED relative-y CDATA #IMPLIED default-y CDATA #IMPLIED>
<!ELEMENT p EMPTY> <!ELEMENT pp EMPTY> <!ELEMENT ppp EMPTY> <!ELEMENT pppp EMPTY> <!ELEMENT ppppp EMPTY>
<!ELEMENT pppppp EMPTY> <!ELEMENT f EMPTY> <!ELEMENT ff EMPTY> <!ELEMENT fff EMPTY> <!ELEMENT ffff EMPTY>
<!ELEMENT fffff EMPTY> <!ELEMENT ffffff EMPTY> <!ELEMENT mp EMPTY> <!ELEMENT mf EMPTY> <!ELEMENT sf EMPTY>
<!ELEMENT sfp EMPTY> <!ELEMENT sfpp EMPTY> <!ELEMENT fp EMPTY> <!ELEMENT rf EMPTY> <!ELEMENT rfz EMPTY>
<!ELEMENT sfz EMPTY> <!ELEMENT sffz EMPTY> <!ELEMENT fz EMPTY>
<!ELEMENT other-dynamics (#PCDATA)>
<!ELEMENT words (#PCDATA)>
<!ATTLIST words relative-x CDATA #IMPLIED relative-y CDATA #IMPLIED default-y CDATA #IMPLIED enclosure CDATA #IMPLIED %font;>
<!ELEMENT metronome (beat-unit, beat-unit-dot*, per-minute)>
<!ATTLIST metronome relative-x CDATA #IMPLIED relative-y CDATA #IMPLIED default-y CDATA #IMPLIED
                    parentheses (yes | no) #IMPLIED>
<!ELEMENT beat-unit (#PCDATA)>
<!ELEMENT beat-unit-dot EMPTY>
<!ELEMENT per-minute (#PCDATA)>
<!ELEMENT wedge EMPTY>
<!ATTLIST wedge type (crescendo | diminuendo | stop) #REQUIRED number CDATA #IMPLIED>
<!ELEMENT octave-shift EMPTY>
<!ATTLIST octave-shift type (up | down | stop) #REQUIRED number CDATA #IMPLIED size CDATA #IMPLIED
                       default-y CDATA #IMPLIED>
<!ELEMENT offset (#PCDATA)>
<!ELEMENT harmony (root?, kind, bass?, degree*, frame?, offset?, staff?)>
<!ELEMENT frame (frame-strings, frame-frets, first-fret?, frame-note+)>
<!ELEMENT frame-strings (#PCDATA)>
<!ELEMENT frame-frets (#PCDATA)>
<!ELEMENT first-fret (#PCDATA)>
<!ELEMENT frame-note (string, fret, fingering?, barre?)>
<!ELEMENT fingering (#PCDATA)>
<!ATTLIST fingering placement (above | below) #IMPLIED>
<!ELEMENT barre EMPTY>
<!ATTLIST barre type (start | stop) #REQUIRED>
<!ELEMENT degree (degree-value, degree-alter, degree-type)>
<!ELEMENT degree-value (#PCDATA)>
<!ELEMENT degree-alter (#PCDATA)>
<!ELEMENT degree-type (#PCDATA)>
<!ELEMENT root (root-step, root-alter?)>
<!ELEMENT root-step (#PCDATA)>
<!ATTLIST root-step text CDATA #IMPLIED>
<!ELEMENT root-alter (#PCDATA)>
<!ELEMENT kind (#PCDATA)>
<!ATTLIST kind text CDATA #IMPLIED>
<!ELEMENT bass (bass-step, bass-alter?)>
<!ELEMENT bass-step (#PCDATA)>
<!ELEMENT bass-alter (#PCDATA)>
<!ELEMENT sound EMPTY>
<!ATTLIST sound tempo CDATA #IMPLIED dynamics CDATA #IMPLIED segno CDATA #IMPLIED coda CDATA #IMPLIED
                dalsegno CDATA #IMPLIED tocoda CDATA #IMPLIED dacapo (yes | no) #IMPLIED fine CDATA #IMPLIED>
<!ELEMENT barline (bar-style?, ending?, repeat?)>
<!ATTLIST barline location (left | right | middle) "right">
<!ELEMENT bar-style (#PCDATA)>
<!ELEMENT ending (#PCDATA)>
<!ATTLIST ending number CDATA #REQUIRED type (start | stop | discontinue) #REQUIRED>
<!ELEMENT repeat EMPTY>
<!ATTLIST repeat direction (backward | forward) #REQUIRED times CDATA #IMPLIED>
<!ELEMENT credit (credit-type*, credit-words*)>
<!ELEMENT credit-type (#PCDATA)>
<!ATTLIST credit page CDATA #IMPLIED>
<!ELEMENT credit-words (#PCDATA)>
<!ATTLIST credit-words default-x CDATA #IMPLIED default-y CDATA #IMPLIED %font; justify (left | center | right) #IMPLIED
                       valign (top | middle | bottom | baseline) #IMPLIED>
<!-- A figured bass's figures over the note that follows, the top one first. -->
<!ELEMENT figured-bass (figure+)>
<!ELEMENT figure (prefix?, figure-number?, suffix?)>
<!ELEMENT prefix (#PCDATA)>
<!ELEMENT figure-number (#PCDATA)>
<!ELEMENT suffix (#PCDATA)>
<!ATTLIST harp-pedals %placed;>
<!ATTLIST damp %placed;>
<!ATTLIST damp-all %placed;>
<!ATTLIST eyeglasses %placed;>
<!ATTLIST accordion-registration %placed;>
