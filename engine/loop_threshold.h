#pragma once

namespace trevak {

// The "Length of swell" position (0..1) from which the recirculating echo stops dying away, as a
// function of the drum speed relative to nominal (measured on the model; used for the tail length).
double loopThreshold(double relativeSpeed);

} // namespace trevak
