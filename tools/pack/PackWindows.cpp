/*
 * Fills the game's single information record from its manifest section, one entry to one field,
 * and stops at the first value that does not parse.
 */
#include "tools/pack/PackAreas.h"

// The manifest section of the game information.

namespace {

bool PackGameInformation(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    // Entries write straight into the game's record, so settings left out keep the value they had,
    // and those read before a failing entry stay written.
    RGameInfo& g = c.game.windows.gameInfo;
    for (const auto& e : s.entries) {
        // Needs no starting value: each branch either sets it or returns.
        bool ok;
        if (e.key == "caption") ok = r.Text(e, g.caption);
        else if (e.key == "background_color") ok = r.Integer(e, g.backgroundColor);
        else if (e.key == "show_in_game_window") ok = r.Boolean(e, g.showInGameWindow);
        else if (e.key == "left") ok = r.Integer(e, g.left);
        else if (e.key == "top") ok = r.Integer(e, g.top);
        else if (e.key == "width") ok = r.Integer(e, g.width);
        else if (e.key == "height") ok = r.Integer(e, g.height);
        else if (e.key == "show_border") ok = r.Boolean(e, g.showBorder);
        else if (e.key == "sizeable") ok = r.Boolean(e, g.sizeable);
        else if (e.key == "stay_on_top") ok = r.Boolean(e, g.stayOnTop);
        else if (e.key == "pause_game") ok = r.Boolean(e, g.pauseGame);
        else if (e.key == "document") ok = r.Text(e, g.document);
        else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

void Pack_RegisterWindows(std::vector<PackSectionKind>& kinds)
{
    kinds.push_back({"game_information", false, PackGameInformation});
}
