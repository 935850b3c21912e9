#pragma once
// The yellow round count badge of the phone message entries and letter rows.
namespace pf {
class Label;
}

namespace CountBadge {
// Paints the badge, hides it at "0", shows "..." from four characters on and sizes it about its
// centre (round for one character). Returns the width it took.
double fitAboutCentre(pf::Label& label);
} // namespace CountBadge
