import { TaskQueue } from './TaskQueue';

/** The one queue of every lazy thumbnail of the application: two render at a time. */
export const thumbnailQueue = new TaskQueue(2);
