// A module worker: answers with what an import gave it.
import { answer } from './answer.mjs';
self.onmessage = (event) => self.postMessage(answer(event.data));
