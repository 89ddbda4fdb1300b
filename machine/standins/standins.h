// The auxiliary programs and drivers that the model programs start by file name, as native stand-ins: each one is
// registered under its file's base name ("LUSVAR" for LUSVAR.COM), is a small .COM image on the diagnostics
// floppy of the programs that list it, names itself and its purpose on the first rows of the screen, does its work
// visibly and ends through DOS with an exit code (standin_screen.h), or stays resident (the drivers).
//
//   KOMBREV  hard disk format           LUSVAR  floppy format      MEKROL  floppy copy A to B
//   NOSVREL  floppy sector dump         OMBLEK  head cleaning      ZIRVOK, ALBRESK, EMSOLV  pointing device
//   sound:    UNVESK WOLBREK YEMBRAL BEKVOL CREMVAK DOSBREL BESKRUM
//   display:  GILVROM HEMBRAK ISKMOL ELVOSKAR JURVESK DIRMAK       keyboard: KELVROM FARBRIM
//   modem:    GOSVREK HILBRAM
//   drivers:  FERVASK COLVREM (CD-ROM, INT 78H), LIMBRASK (infrared, INT 80H)
#pragma once

namespace machine {
class ProgramRegistry;
}

namespace machine::standins {

void add_standins(ProgramRegistry& registry);

} // namespace machine::standins
