#pragma once
// The world operations built-in functions and actions call, all on the current room:
// collision and position queries, counting and nearest or furthest instances,
// placement tests, contact and bounce moves, wrapping and snapping, creating,
// destroying and changing instances, room requests and saving the screen.
//
// Owner codes of queries: -3 every instance, 0..99999 the instances of that object and
// of its descendants, 100000 and above the instance with that id; any other value
// finds nothing. Marked instances are never found or counted.
#include <cstdint>
#include <string>

// The owner codes are the language's (kOwnerAll and the rest).
#include "script/Token.h"

class CInstance;

// The first instance whose shape test holds, in scanning order; with `notMe` the
// calling instance is passed over. None when there is none.
CInstance* Collision_FindPoint(CInstance* self, int32_t owner, bool precise, bool notMe, double x, double y);
CInstance* Collision_FindRectangle(CInstance* self, int32_t owner, bool precise, bool notMe, double x1, double y1,
                                   double x2, double y2);
CInstance* Collision_FindEllipse(CInstance* self, int32_t owner, bool precise, bool notMe, double x1, double y1,
                                 double x2, double y2);
CInstance* Collision_FindLine(CInstance* self, int32_t owner, bool precise, bool notMe, double x1, double y1,
                              double x2, double y2);

int Instance_Number(int32_t owner);
CInstance* Position_FindInstance(int32_t owner, double x, double y);
[[nodiscard]] bool Position_Meeting(int32_t owner, double x, double y);
// Ids are not accepted; an instance 100,000 or more away is never the nearest.
CInstance* Instance_Nearest(int32_t owner, double x, double y);
CInstance* Instance_Furthest(int32_t owner, double x, double y);

// With self placed at (x, y) for the test and put back afterwards.
CInstance* Place_FindInstance(CInstance* self, int32_t owner, double x, double y);
bool Place_Meeting(CInstance* self, int32_t owner, double x, double y);
bool Place_Empty(CInstance* self, double x, double y);
// Only solid instances count.
bool Place_Free(CInstance* self, double x, double y);
bool Place_Check(CInstance* self, bool all, double x, double y);

void Move_Towards(CInstance* instance, double x, double y, double speed);
void Move_Snap(CInstance* instance, double hsnap, double vsnap);
void Move_Wrap(CInstance* instance, bool horizontal, bool vertical);
void Move_Contact(CInstance* instance, bool all, double maximum, double direction);
// True when the place reached is free.
bool Move_Outside(CInstance* instance, bool all, double maximum, double direction);
void Move_Bounce(CInstance* instance, bool advanced, bool all);

// A new instance with the next id, after its create event; none for a missing object.
CInstance* Instance_Create(int32_t object, double x, double y);
// Its destroy event, then marked for removal at the end of the step.
void Instance_Destroy(CInstance* instance);
// A copy with the old id under the new object takes its place (a new id is still used
// up); the old one is marked.
void Instance_Change(CInstance* instance, int32_t object, bool performEvents);
void Position_Destroy(double x, double y);
void Position_Change(int32_t object, bool performEvents, double x, double y);
void Instance_SetSprite(CInstance* instance, int32_t sprite);

// Requests carried out by the main loop after the step.
void Room_Goto(int32_t room, int32_t transition);
void Room_GotoPrevious(int32_t transition);
void Room_GotoNext(int32_t transition);
void Room_Restart(int32_t transition);

// The whole drawing area: PNG when the name ends in ".png" (any case), else a Windows
// bitmap; every pixel opaque. An empty name is reported. True when the file was written
// whole; otherwise (a full disk) the file there before is left as it was.
bool Screen_SaveToFile(const std::string& fileName);
// The same for a rectangle of the drawing area, cut to it; nothing outside it.
bool Screen_SavePartToFile(const std::string& fileName, int x, int y, int w, int h);
