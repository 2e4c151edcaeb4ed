// The program entry's steps, on whatever backend the platform was started with.
#pragma once

// The whole program: CreateProgram, then RunProgram; gives the exit status.
int Project1();

// The application's title and its two forms, as the program starts them.
void CreateProgram();
// Shows the main window and runs the message loop until the program ends.
int RunProgram();

// Registers the program's icons; generated from src/resources.
void RegisterProgramResources();
