#pragma once
// What one program of the suite leaves to the next across exec: the screen picture, the
// cursor and the keyboard queue, carried in the environment.
namespace console {

// Loads a picture and queue left by the predecessor (and removes them from the environment).
void TakeOverFromPredecessor();
// Stores the current picture and queue (and, headless, the rest of the key script).
void LeaveForSuccessor();

}  // namespace console
