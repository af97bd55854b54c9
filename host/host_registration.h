// What the host contributes to the language's tables: the OnMessage built-in function and the
// commands of threads, timers and the lifecycle. Called once, before the script is loaded, by
// every program that runs scripts.
#pragma once

void RegisterHostRoutines();
