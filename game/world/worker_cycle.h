#pragma once
// The walk-work cycle of a worker the controller has sent (worker_cycle.cpp),
// run by the worker's behaviour while its path is not empty.
class LevelObject;
struct WorkerTask;

void UpdateWorkerCycle(LevelObject& worker, WorkerTask& task);
