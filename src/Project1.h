// The program entry's steps, on whatever backend the platform was started with.
#pragma once

int Project1();

// Registers the program's icons; generated from src/resources.
void RegisterProgramResources();
