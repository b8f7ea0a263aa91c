#pragma once
// The resources of the game description whose kinds graphics owns, and their section writers.
#include <string>
#include <vector>


class CStream;

struct GraphicsResources {
};

void Writer_WriteSprites(const GraphicsResources& resources, CStream& stream);
void Writer_WriteBackgrounds(const GraphicsResources& resources, CStream& stream);
void Writer_WriteFonts(const GraphicsResources& resources, CStream& stream);
