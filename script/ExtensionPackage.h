#pragma once
// The extension-packages section of the game data.
class CStream;

[[nodiscard]] bool ExtensionPackage_LoadAll(CStream& stream);
void ExtensionPackage_ClearAll();
