import './styles/index.css';
import { bootPage } from './shell/bootPage';

void bootPage();
