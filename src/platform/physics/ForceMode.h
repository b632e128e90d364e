#pragma once

namespace dd {

// How AddForce / AddTorque read their vector.
enum class ForceMode {
  Force,           // newtons, spread over exactly one physics step (Δv = F·h/m)
  Acceleration,    // like Force but ignoring mass (Δv = a·h)
  Impulse,         // newton-seconds, applied at once (Δv = J/m)
  VelocityChange,  // added to the velocity at once, ignoring mass
};

}  // namespace dd
