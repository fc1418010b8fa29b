// Icon 128: a mobile handset in grey and blue, as two XPM images, the larger first.
#include "res/Resources.h"
#include "res/resource.h"

#include <iterator>

namespace {

const char* const kHandset32[] = {
    "32 32 7 1",
    "  c None",
    ". c #202020",
    "d c #606060",
    "g c #A8A8A8",
    "l c #E0E0E0",
    "b c #1E50C8",
    "c c #78AAF0",
    "                   ....         ",
    "                   .dd.         ",
    "                   .dd.         ",
    "                   .dd.         ",
    "                   .dd.         ",
    "                   .dd.         ",
    "         ..............         ",
    "        .gggggggggggggg.        ",
    "        .lgggddddddgggd.        ",
    "        .lggggggggggggd.        ",
    "        .lddddddddddddd.        ",
    "        .ldccccccccccdd.        ",
    "        .ldcbbbbbbbbbdd.        ",
    "        .ldcbbbbbbbbbdd.        ",
    "        .ldcbbbbbbbbbdd.        ",
    "        .ldcbbbbbbbbbdd.        ",
    "        .ldcbbbbbbbbbdd.        ",
    "        .ldcbbbbbbbbbdd.        ",
    "        .lddddddddddddd.        ",
    "        .lggggggggggggd.        ",
    "        .lggggbbbbggggd.        ",
    "        .lggggbbbbggggd.        ",
    "        .lggggggggggggd.        ",
    "        .lgllggllggllgd.        ",
    "        .lggggggggggggd.        ",
    "        .lgllggllggllgd.        ",
    "        .lggggggggggggd.        ",
    "        .lgllggllggllgd.        ",
    "        .lggggggggggggd.        ",
    "        .lgllggllggllgd.        ",
    "        .gggggggggggggg.        ",
    "         ..............         ",
};

const char* const kHandset16[] = {
    "16 16 7 1",
    "  c None",
    ". c #202020",
    "d c #606060",
    "g c #A8A8A8",
    "l c #E0E0E0",
    "b c #1E50C8",
    "c c #78AAF0",
    "          .     ",
    "         .d.    ",
    "         .d.    ",
    "     ......     ",
    "    .gggggg.    ",
    "    .gccccd.    ",
    "    .gbbbbd.    ",
    "    .gbbbbd.    ",
    "    .gbbbbd.    ",
    "    .gggggd.    ",
    "    .glbblg.    ",
    "    .gggggd.    ",
    "    .lglgld.    ",
    "    .gggggd.    ",
    "    .lglgld.    ",
    "     ......     ",
};

const char* const* const kHandsetImages[] = { kHandset32, kHandset16 };

const AFX_ICON kIcons[] = {
    { IDI_SIMULATOR, kHandsetImages, int(std::size(kHandsetImages)) },
};

} // namespace

std::span<const AFX_ICON> KestroIcons()
{
    return kIcons;
}
