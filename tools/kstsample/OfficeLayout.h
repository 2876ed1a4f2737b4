#pragma once
// Where the sample office's items lie: the plan draws them at these points
// (in inches), and the 3D model and the floor-and-wall items place them at the
// same points taken onto the layout's floor.

#include <array>

namespace kstsample
{

struct PlanPoint
{
    double x = 0.0;
    double y = 0.0;
};

struct WallLine
{
    PlanPoint from;
    PlanPoint to;
};

// Drawn in inches as a floor of 40 by 30 feet, then placed at three quarters
// of its size on the layout's default floor, which spans -180..180 both ways.
constexpr double kFloorWidth = 480;
constexpr double kFloorDepth = 360;
constexpr double kPlacementScale = 0.75;
constexpr double kPlacementX = -kFloorWidth * kPlacementScale / 2;
constexpr double kPlacementY = -kFloorDepth * kPlacementScale / 2;

// A plan point on the layout's floor, as the plan's placement puts it.
constexpr PlanPoint ToLayout(const PlanPoint& plan)
{
    return {plan.x * kPlacementScale + kPlacementX, plan.y * kPlacementScale + kPlacementY};
}

// The outer walls, then the meeting room's walls, with a door gap towards the
// open floor.
constexpr std::array<WallLine, 7> kWalls{{
    {{0, 0}, {kFloorWidth, 0}},
    {{kFloorWidth, 0}, {kFloorWidth, kFloorDepth}},
    {{kFloorWidth, kFloorDepth}, {0, kFloorDepth}},
    {{0, kFloorDepth}, {0, 0}},
    {{300, 0}, {300, 150}},
    {{300, 186}, {300, 220}},
    {{300, 220}, {kFloorWidth, 220}},
}};

// Six workstations in two rows of three, clusters 101 to 106. A workstation's
// desk spans 60 by 30 from its origin, its return 20 by 30 beyond the desk's
// right end, and its chair sits 12 in front of the desk.
constexpr int kFirstWorkstationCluster = 101;
constexpr int kWorkstationCount = 6;
constexpr PlanPoint WorkstationOrigin(int index)
{
    return {30 + 90.0 * (index % 3), 60 + 150.0 * (index / 3)};
}
constexpr double kDeskWidth = 60;
constexpr double kDeskDepth = 30;
constexpr double kReturnWidth = 20;
constexpr double kReturnDepth = 30;
constexpr PlanPoint WorkstationChair(const PlanPoint& origin)
{
    return {origin.x + 25, origin.y - 12};
}

// The meeting room's table (an octagon of radii 60 and 36) and its six
// chairs, three on each long side.
constexpr int kMeetingCluster = 201;
constexpr PlanPoint kMeetingTable{390, 110};
constexpr double kTableRadiusX = 60;
constexpr double kTableRadiusY = 36;
constexpr std::array<double, 3> kMeetingChairX{360, 390, 420};
constexpr double kMeetingChairOffset = 52;

// The reception desk: a counter along the front and a return on its right.
constexpr int kReceptionCluster = 301;
constexpr PlanPoint kReceptionCounterMin{340, 270};
constexpr PlanPoint kReceptionCounterMax{460, 300};
constexpr PlanPoint kReceptionReturnMin{430, 300};
constexpr PlanPoint kReceptionReturnMax{460, 340};
constexpr PlanPoint kReceptionChair{400, 320};

// The storage cabinet that stays from the old office, against the back wall
// of the open floor: marked, so it cannot be picked and shows see-through or
// flat in 3D. Its height in inches.
constexpr int kStorageCluster = 401;
constexpr PlanPoint kStorageMin{150, 330};
constexpr PlanPoint kStorageMax{210, 350};
constexpr double kStorageHeight = 40;

} // namespace kstsample
