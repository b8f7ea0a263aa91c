#pragma once
// One call that puts the language front end back to its start state, for tests: the
// name tables (functions, built-in variables, user variables, constants), the recorded
// error and the argument notes. The finders installed by other tables stay.
void Language_Reset();
